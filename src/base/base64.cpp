/*
 * Turns each three bytes into four characters and back, with one strict decoder serving both
 * alphabets. The decoder's loop stops at the first "=" or the end of the text, and the size of the
 * last group then decides what may follow. Failures name the zero-based offset at which reading
 * broke down.
 */
#include "base/base64.hpp"

#include <array>

namespace base {
namespace {

constexpr std::string_view kStd =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

Error Illegal(size_t at) {
  return Error::New("illegal base64 data at input byte " + std::to_string(at));
}

Result<std::string> Decode(std::string_view text, std::string_view alphabet) {
  std::array<int, 256> value{};
  // -1 marks bytes outside the alphabet, so line breaks and blanks are errors too.
  value.fill(-1);
  for (size_t i = 0; i < alphabet.size(); ++i) {
    value[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  }
  std::string out;
  unsigned group = 0;
  int count = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '=') break;
    const int v = value[c];
    if (v < 0) return Illegal(i);
    // "TWFu" gives 19, 22, 5 and 46, which join to 0x4D616E, the bytes of "Man".
    group = (group << 6) | static_cast<unsigned>(v);
    if (++count == 4) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>((group >> 8) & 0xFF);
      out += static_cast<char>(group & 0xFF);
      group = 0;
      count = 0;
    }
  }
  if (count == 0) {
    // With no group open, "=" completes nothing: "TWFu=" fails at byte 4.
    if (i < text.size()) return Illegal(i);
    return out;
  }
  // Six bits cannot make a byte. Without a "=", i is past the end, so the last character is named
  // instead.
  if (count == 1) return Illegal(i < text.size() ? i : i - 1);
  // A partial group must be completed by exactly 4 - count "=" and end there.
  const size_t pads = static_cast<size_t>(4 - count);
  if (text.size() - i != pads) return Illegal(i);
  for (size_t p = i; p < text.size(); ++p) {
    if (text[p] != '=') return Illegal(p);
  }
  // Two characters hold 12 bits, of which the top 8 are the byte; three hold 18, of which the top
  // 16 are two bytes.
  if (count == 2) {
    out += static_cast<char>(group >> 4);
  } else {
    out += static_cast<char>(group >> 10);
    out += static_cast<char>((group >> 2) & 0xFF);
  }
  return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned g = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kStd[g >> 18];
    out += kStd[(g >> 12) & 63];
    out += kStd[(g >> 6) & 63];
    out += kStd[g & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    // The absent bytes count as zero bits, and "=" stands for each character they would have
    // filled.
    const unsigned g = static_cast<unsigned char>(bytes[i]) << 16;
    out += kStd[g >> 18];
    out += kStd[(g >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const unsigned g = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kStd[g >> 18];
    out += kStd[(g >> 12) & 63];
    out += kStd[(g >> 6) & 63];
    out += '=';
  }
  return out;
}

Result<std::string> Base64Decode(std::string_view text) { return Decode(text, kStd); }
Result<std::string> Base64UrlDecode(std::string_view text) { return Decode(text, kUrl); }

}  // namespace base
