#include "sdk/skyrel/trace/sanitize.hpp"

#include <re2/re2.h>

#include <memory>
#include <string_view>
#include <vector>

namespace sdk::skyrel::trace {
namespace {

// A JSON string value as JSON writes it: any character but a quotation mark
// or a backslash, or a backslash and the character it escapes. So a value
// may hold commas, quotation marks and braces.
constexpr std::string_view kJsonString = R"re("(?:[^"\\]|\\(?s:.))*")re";

// A pattern, followed by kJsonString when it names a JSON member, and what
// stands before and after the marker in its replacement.
struct Rule {
  const char* pattern;
  bool json_value;
  const char* before;
  const char* after;
};

// Applied in order, each over the whole text. The last two hide the object
// storage keys that image import, export and capture send: the secret key,
// and the access key that names the storage account and travels with it.
constexpr Rule kRules[] = {
    {R"re((?m)^(Authorization|X-Auth\S*): .*)re", false, R"re(\1: )re", ""},
    {R"re((?i)(password|token|apikey|passcode)=[^&]*(&|$))re", false, R"re(\1=)re", R"re(\2)re"},
    {R"re((?i)"([^"]*(password|token|apikey)[^"_]*)":\s*)re", true, R"re("\1":")re", R"re(")re"},
    {R"re((?i)((?:secret|passcode|accesskey)[A-Za-z0-9_.\-]*)=[^&]*(&|$))re", false, R"re(\1=)re",
     R"re(\2)re"},
    {R"re((?i)"([^"]*(?:secret|passcode|accesskey)[^"]*)":\s*)re", true, R"re("\1":")re",
     R"re(")re"},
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
      const std::string pattern =
          std::string(rule.pattern) + std::string(rule.json_value ? kJsonString : "");
      list.push_back({std::make_unique<RE2>(pattern, options),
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
