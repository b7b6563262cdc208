#include "sdk/skyrel/trace/sanitize.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace sdk::skyrel::trace {
namespace {

// The words of secret names, as they read with case, "_" and "-" ignored.
// Those of the first list hide a member only when no "_" follows the word in
// its name, so that "token_type" and "api_key_id" show; the others always.
constexpr std::string_view kWordsUnlessUnderscoreAfter[] = {"password", "token", "apikey"};
constexpr std::string_view kWordsAnywhere[] = {"secret", "passcode", "accesskey", "privatekey"};

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSecretName(std::string_view name) {
  std::string folded;
  std::vector<size_t> at;  // where each folded character stands in the name
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_' || name[i] == '-') continue;
    folded += FoldAscii(name[i]);
    at.push_back(i);
  }
  for (std::string_view word : kWordsAnywhere) {
    if (folded.find(word) != std::string::npos) return true;
  }
  for (std::string_view word : kWordsUnlessUnderscoreAfter) {
    for (size_t p = folded.find(word); p != std::string::npos; p = folded.find(word, p + 1)) {
      if (name.find('_', at[p + word.size() - 1] + 1) == std::string_view::npos) return true;
    }
  }
  return false;
}

bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && IsJsonBlank(text[i])) ++i;
  return i;
}

// The end of the string whose opening quotation mark is at `open`: the
// position of its closing mark, or the end of the text when it has none.
size_t StringEnd(std::string_view text, size_t open) {
  size_t i = open + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i, text.size());
}

// The end of the array or object opened at `open`: just past its closing
// bracket, or the end of the text when it is cut off or not closed within
// `limit` characters. Brackets inside strings do not count.
size_t ContainerEnd(std::string_view text, size_t open, size_t limit) {
  size_t depth = 0;
  const size_t stop = text.size() - open > limit ? open + limit : text.size();
  for (size_t i = open; i < stop; ++i) {
    const char c = text[i];
    if (c == '"') {
      i = StringEnd(text, i);
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && --depth == 0) {
      return i + 1;
    }
  }
  return text.size();
}

// The end of a number, a literal or whatever else stands as a value: up to
// the first character that ends a JSON value or begins another.
size_t ScalarEnd(std::string_view text, size_t i) {
  while (i < text.size() && !IsJsonBlank(text[i]) &&
         std::string_view(",:[]{}\"").find(text[i]) == std::string_view::npos) {
    ++i;
  }
  return i;
}

// What a secret member's value takes of the text: from just after its
// name to the end of its value. A string's closing quotation mark is left
// in the text, where it may open the next member (`"token":""password":"x"`).
struct HiddenSpan {
  size_t begin;
  size_t end;
  bool string;
};

// The spans of the values of JSON members with secret names. A name is
// looked for at every quotation mark, not only where a JSON reader would
// find one, and also inside a value already found: a body after headers or
// text with quotation marks of their own, which may pair the marks of a
// value otherwise than its writer did, is still covered. Overlapping spans
// are joined. Past a budget of scanning (deeply nested values of secret
// members), the rest of the text is hidden, so the work stays linear.
std::vector<HiddenSpan> SecretValueSpans(std::string_view text) {
  std::vector<HiddenSpan> spans;
  size_t budget = 16 * text.size() + 4096;  // characters that containers may take
  const auto add = [&spans](HiddenSpan span) {
    if (!spans.empty() && span.begin <= spans.back().end) {
      if (span.end > spans.back().end) {
        spans.back().end = span.end;
        spans.back().string = span.string;
      }
      return;
    }
    spans.push_back(span);
  };
  for (size_t open = text.find('"'); open != std::string_view::npos;) {
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    open = close;
    const size_t colon = SkipBlanks(text, close + 1);
    if (colon >= text.size() || text[colon] != ':' || !IsSecretName(name)) continue;
    const size_t value = SkipBlanks(text, colon + 1);
    const char first = value < text.size() ? text[value] : '\0';
    size_t end = value;
    if (first == '"') {
      end = StringEnd(text, value);
    } else if (first == '[' || first == '{') {
      end = ContainerEnd(text, value, budget);
      budget -= std::min(budget, end - value);
    } else {
      end = ScalarEnd(text, value);
    }
    if (end == value) continue;  // no value to hide
    add({close + 1, end, first == '"'});
    if (end == text.size()) break;  // nothing after it to find
  }
  return spans;
}

std::string HideJsonMembers(std::string_view text) {
  const std::vector<HiddenSpan> spans = SecretValueSpans(text);
  if (spans.empty()) return std::string(text);
  std::string out;
  size_t copied = 0;
  for (const HiddenSpan& span : spans) {
    out.append(text.substr(copied, span.begin - copied));
    out += ":\"";
    out += HiddenDataMarker;
    if (!span.string) out += '"';
    copied = span.end;
  }
  out.append(text.substr(copied));
  return out;
}

// A secret word as a pattern that takes "_" and "-" between its letters.
std::string Spelled(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (!out.empty()) out += "[_-]*";
    out += c;
  }
  return out;
}

std::string AnyOf(std::initializer_list<std::string_view> words) {
  std::string out;
  for (std::string_view word : words) out += (out.empty() ? "" : "|") + Spelled(word);
  return out;
}

struct Rule {
  std::string pattern;
  std::string before;
  std::string after;
};

// After the JSON members, each over the whole text: the header lines that
// carry credentials, and query and form fields whose names end in a secret
// word, or hold one of the object storage words (the secret key, and the
// access key that names the storage account and travels with it), up to the
// next "&". The JSON members come first: these hide up to the end of a line
// or the next "&", which may lie inside a member, and would leave the rest of
// its value for the JSON scan to miss.
std::vector<Rule> Rules() {
  return {
      {"(?m)^(Authorization|Proxy-Authorization|Cookie|Set-Cookie|X-Api-Key|X-Auth\\S*): .*",
       "\\1: ", ""},
      {"(?i)(" + AnyOf({"password", "token", "apikey", "passcode"}) + ")=[^&]*(&|$)",
       "\\1=", "\\2"},
      {"(?i)((?:" + AnyOf({"secret", "passcode", "accesskey", "privatekey"}) +
           ")[A-Za-z0-9_.\\-]*)=[^&]*(&|$)",
       "\\1=", "\\2"},
  };
}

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
    for (const Rule& rule : Rules()) {
      list.push_back({std::make_unique<RE2>(rule.pattern, options),
                      rule.before + std::string(HiddenDataMarker) + rule.after});
    }
    return list;
  }();
  return compiled;
}

}  // namespace

std::string Sanitize(std::string_view text) {
  std::string out = HideJsonMembers(text);
  for (const CompiledRule& rule : Compiled()) RE2::GlobalReplace(&out, *rule.re, rule.rewrite);
  return out;
}

}  // namespace sdk::skyrel::trace
