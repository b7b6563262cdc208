#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

bool EqualFoldAscii(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
bool ContainsFoldAscii(std::string_view haystack, std::string_view needle);

// Splits on runs of white space (blank, tab, line ends, vertical tab, form
// feed, and the Unicode spaces), dropping empty fields.
std::vector<std::string> Fields(std::string_view s);
// Splits at every occurrence of `sep`; an empty `s` gives one empty element.
std::vector<std::string> Split(std::string_view s, std::string_view sep);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Trims Unicode white space at both ends.
std::string_view TrimSpace(std::string_view s);

// Replaces every byte that is not part of valid UTF-8 by U+FFFD.
std::string ToValidUtf8(std::string_view s);
// Decodes one UTF-8 sequence at s[pos]; on an invalid byte gives U+FFFD and
// length 1.
struct Rune {
  char32_t code;
  size_t length;
  bool valid;
};
Rune DecodeRune(std::string_view s, size_t pos);
void AppendUtf8(std::string& out, char32_t code);

}  // namespace base
