/*
 * Stores header lines under canonical names, so that Add, Set, Del and the lookups meet at the
 * same map entry however the caller spells the name.
 */
#include "platform/http/header.hpp"

#include <string_view>

namespace platform::http {
namespace {

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

bool IsValidHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

bool IsValidHeaderValue(std::string_view value) {
  // The explicit length 3 keeps the NUL in the set; without it the view would end before it.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string CanonicalHeaderName(std::string_view name) {
  if (!IsValidHeaderName(name)) return std::string(name);
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A hyphen raises the next letter, and any other character lowers it: "CONTENT-type" becomes
    // "Content-Type".
    upper = c == '-';
  }
  return out;
}

void Header::Add(std::string_view name, std::string value) {
  // operator[] makes the empty list on the first Add of a name.
  lines_[CanonicalHeaderName(name)].push_back(std::move(value));
}

void Header::Set(std::string_view name, std::string value) {
  lines_[CanonicalHeaderName(name)] = Values{std::move(value)};
}

void Header::Del(std::string_view name) { lines_.erase(CanonicalHeaderName(name)); }

std::string Header::Get(std::string_view name) const {
  const Values& v = ValuesOf(name);
  return v.empty() ? std::string() : v.front();
}

const Header::Values& Header::ValuesOf(std::string_view name) const {
  // The result is a reference, so a missing name needs an empty list that outlives the call.
  static const Values kNone;
  auto it = lines_.find(CanonicalHeaderName(name));
  return it == lines_.end() ? kNone : it->second;
}

}  // namespace platform::http
