/*
 * Counts terminal columns by looking code points up in sorted range tables, and decides from a
 * locale's text whether ambiguous characters take two columns. DisplayWidth adds up RuneWidth over
 * the decoded text; EastAsianConsole gives the kind of answer that both take as `east_asian`.
 */
#include "platform/width.hpp"

#include <algorithm>
#include <string>

#include "base/strings.hpp"
#include "platform/environment.hpp"
#include "platform/width_tables.hpp"

namespace platform {
namespace {

bool InTable(char32_t code, const width_tables::CodeRange* table, size_t count) {
  const width_tables::CodeRange* end = table + count;
  const auto* it = std::upper_bound(
      table, end, code, [](char32_t c, const width_tables::CodeRange& r) { return c < r.first; });
  // `it` is the first range that starts after the code, so only the range before it can hold the
  // code. With ranges 5-7 and 10-12, code 8 stops at 10 and fails against 7.
  return it != table && code <= (it - 1)->last;
}

}  // namespace

int RuneWidth(char32_t code, bool east_asian) {
  if (code >= 0x20 && code < 0x7F) return 1;
  // The zero table is asked first, so a code point in it counts 0 whatever the other tables hold.
  if (InTable(code, width_tables::kZero, width_tables::kZeroCount)) return 0;
  if (InTable(code, width_tables::kWide, width_tables::kWideCount)) return 2;
  if (east_asian && InTable(code, width_tables::kAmbiguous, width_tables::kAmbiguousCount)) {
    return 2;
  }
  return 1;
}

int DisplayWidth(std::string_view text, bool east_asian) {
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      ++width;
      ++i;
      continue;
    }
    const base::Rune r = base::DecodeRune(text, i);
    width += RuneWidth(r.code, east_asian);
    i += r.length;
  }
  return width;
}

bool IsEastAsianLegacyLocale(std::string_view locale) {
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view charset = locale.substr(dot + 1);
  charset = charset.substr(0, charset.find('@'));
  std::string name;
  // Case, hyphens and underscores don't matter: "ja_JP.Shift_JIS" is looked up as "shiftjis".
  for (char c : base::ToLowerAscii(charset)) {
    if (c != '-' && c != '_') name += c;
  }
  static constexpr std::string_view kSets[] = {
      "sjis",  "shiftjis", "cp932", "windows31j",  // code page 932
      "gbk",   "gb2312",   "euccn", "cp936",       // 936
      "euckr", "uhc",      "cp949",                // 949
      "big5",  "cp950",                            // 950
      "eucjp", "ujis",                             // 51932
  };
  return std::find(std::begin(kSets), std::end(kSets), name) != std::end(kSets);
}

bool EastAsianConsole(const Environment& environment) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = environment.Get(name);
    // The first non-empty variable decides alone: LC_ALL=C gives false whatever LANG says.
    if (!value.empty()) return IsEastAsianLegacyLocale(value);
  }
  return false;
}

}  // namespace platform
