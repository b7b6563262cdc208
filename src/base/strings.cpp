/*
 * Byte-level text helpers whose shared core is DecodeRune, which reads one UTF-8 sequence and
 * reports how many bytes it spans. Fields, TrimSpace and ToValidUtf8 walk a text by that length,
 * which is at least 1 even on bad input, so their loops always move on. The case helpers touch
 * only the letters A-Z and a-z and ignore the locale. Split, Join and ReplaceAll compare raw bytes
 * and need no decoding.
 */
#include "base/strings.hpp"

namespace base {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSpaceRune(char32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

}  // namespace

bool EqualFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool ContainsFoldAscii(std::string_view haystack, std::string_view needle) {
  // An empty needle is found at position 0, so it counts as contained in every text.
  return ToLowerAscii(haystack).find(ToLowerAscii(needle)) != std::string::npos;
}

// The caller must pass pos < s.size(), as the first byte is read unchecked. For E2 82 AC the lead
// byte gives 2, the next step (2 << 6) | 2 = 0x82, and the last (0x82 << 6) | 0x2C = 0x20AC.
Rune DecodeRune(std::string_view s, size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  size_t need = 0;
  char32_t code = 0;
  char32_t min = 0;
  // C0 and C1 are left out because they could only start overlong forms of ASCII, and F5 and up
  // because they lie beyond 0x10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, code = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, code = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, code = b0 & 0x07, min = 0x10000;
  } else {
    return {0xFFFD, 1, false};
  }
  // The last continuation byte sits at pos + need, so that index itself must be inside the text.
  if (pos + need >= s.size()) return {0xFFFD, 1, false};
  for (size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1, false};
    code = (code << 6) | (b & 0x3F);
  }
  // Catches what the lead byte alone does not: overlong forms such as E0 80 80 (0, below 0x800),
  // surrogates such as ED A0 80 (0xD800), and F4 sequences above 0x10FFFF.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {0xFFFD, 1, false};
  }
  return {code, need + 1, true};
}

// Picks the shortest form by range: 0xE9 becomes C3 A9, 0xFFFD becomes EF BF BD. The code is not
// checked for surrogates or the upper limit.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string ToValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Rune r = DecodeRune(s, i);
    if (r.valid) {
      out.append(s.substr(i, r.length));
    } else {
      // One replacement per bad byte: a cut-off E2 82 gives two. Each is three bytes long, so the
      // result can outgrow the reserved size.
      AppendUtf8(out, 0xFFFD);
    }
    i += r.length;
  }
  return out;
}

std::vector<std::string> Fields(std::string_view s) {
  std::vector<std::string> out;
  std::string current;
  bool in_field = false;
  for (size_t i = 0; i < s.size();) {
    Rune r = DecodeRune(s, i);
    // An invalid byte is never a separator, so a lone A0 byte stays in its field unchanged.
    if (r.valid && IsSpaceRune(r.code)) {
      if (in_field) out.push_back(std::move(current));
      // Puts the moved-from string back into a known empty state before it is reused.
      current.clear();
      in_field = false;
    } else {
      current.append(s.substr(i, r.length));
      in_field = true;
    }
    i += r.length;
  }
  if (in_field) out.push_back(std::move(current));
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) {
  std::vector<std::string> out;
  // An empty separator would match at `start` without advancing it, and the loop would not end.
  if (sep.empty()) {
    out.emplace_back(s);
    return out;
  }
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      // The rest is added even when empty, so "a," split at "," gives "a" and "".
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, at - start));
    start = at + sep.size();
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(from, start);
    if (at == std::string_view::npos) break;
    out.append(s.substr(start, at - start));
    out.append(to);
    // Continues behind the match in the source, so inserted text is not searched again: "aaa" with
    // "aa" to "b" gives "ba".
    start = at + from.size();
  }
  out.append(s.substr(start));
  return out;
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view TrimSpace(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    Rune r = DecodeRune(s, begin);
    if (!r.valid || !IsSpaceRune(r.code)) break;
    begin += r.length;
  }
  size_t end = s.size();
  while (end > begin) {
    // Step back to the start of the last sequence.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    Rune r = DecodeRune(s, start);
    // The length test stops at a stray continuation byte: in a blank followed by 80, the blank
    // decodes to one byte and does not reach `end`.
    if (!r.valid || start + r.length != end || !IsSpaceRune(r.code)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

}  // namespace base
