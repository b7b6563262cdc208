#include "sdk/skyrel/trace/sanitize.hpp"

#include <re2/re2.h>

#include <memory>
#include <vector>

namespace sdk::skyrel::trace {
namespace {

// A pattern and what stands before and after the marker in its replacement.
struct Rule {
  const char* pattern;
  const char* before;
  const char* after;
};

// Applied in order, each over the whole text. The last two hide the object
// storage secret keys that image import, export and capture send.
constexpr Rule kRules[] = {
    {R"re((?m)^(Authorization|X-Auth\S*): .*)re", R"re(\1: )re", ""},
    {R"re((?i)(password|token|apikey|passcode)=[^&]*(&|$))re", R"re(\1=)re", R"re(\2)re"},
    {R"re((?i)"([^"]*(password|token|apikey)[^"_]*)":\s*"[^,]*")re", R"re("\1":")re", R"re(")re"},
    {R"re((?i)((?:secret|passcode)[A-Za-z0-9_.\-]*)=[^&]*(&|$))re", R"re(\1=)re", R"re(\2)re"},
    {R"re((?i)"([^"]*(?:secret|passcode)[^"]*)":\s*"[^,]*")re", R"re("\1":")re", R"re(")re"},
};

struct CompiledRule {
  std::unique_ptr<RE2> re;
  std::string rewrite;
};

const std::vector<CompiledRule>& Compiled() {
  static const std::vector<CompiledRule> compiled = [] {
    // Bytes, not UTF-8: a value holding bytes that are not UTF-8 is still
    // matched by the classes that run over it, so it is still hidden.
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    std::vector<CompiledRule> list;
    for (const Rule& rule : kRules) {
      list.push_back({std::make_unique<RE2>(rule.pattern, options),
                      std::string(rule.before) + std::string(HiddenDataMarker) + rule.after});
    }
    return list;
  }();
  return compiled;
}

}  // namespace

std::string Sanitize(std::string_view text) {
  std::string out(text);
  for (const CompiledRule& rule : Compiled()) RE2::GlobalReplace(&out, *rule.re, rule.rewrite);
  return out;
}

}  // namespace sdk::skyrel::trace
