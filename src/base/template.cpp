/*
 * Fills placeholders in one pass from left to right, all or nothing: the first action that is
 * unclosed or not a plain name makes FillTemplate return the input as it came, dropping what was
 * built so far.
 */
#include "base/template.hpp"

#include <cctype>

namespace base {
namespace {

bool IsNameChar(char c) {
  // The cast is needed because isalnum is undefined for negative values. Bytes from 0x80 up pass,
  // so UTF-8 names work.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
         (static_cast<unsigned char>(c) >= 0x80);
}

// The name of a "{{.Name}}" action's inside, or empty when it is another action.
std::string_view PlaceholderName(std::string_view inside) {
  size_t b = 0;
  size_t e = inside.size();
  while (b < e && inside[b] == ' ') ++b;
  while (e > b && inside[e - 1] == ' ') --e;
  inside = inside.substr(b, e - b);
  if (inside.size() < 2 || inside[0] != '.') return {};
  std::string_view name = inside.substr(1);
  for (char c : name) {
    if (!IsNameChar(c)) return {};
  }
  return name;
}

}  // namespace

std::string FillTemplate(std::string_view text, const TemplateValues& values) {
  if (text.find("{{") == std::string_view::npos) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t open = text.find("{{", pos);
    if (open == std::string_view::npos) break;
    const size_t close = text.find("}}", open + 2);
    if (close == std::string_view::npos) return std::string(text);
    // For "a{{ .X }}b", open is 1 and close 7, so four characters, " .X ", are handed over and pos
    // becomes 9.
    const std::string_view name = PlaceholderName(text.substr(open + 2, close - open - 2));
    if (name.empty()) return std::string(text);
    out.append(text.substr(pos, open - pos));
    auto it = values.find(name);
    out += it == values.end() ? std::string(kNoValue) : PlainText(it->second);
    pos = close + 2;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace base
