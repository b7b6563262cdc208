#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

// "x-auth-user-token" -> "X-Auth-User-Token", "CRN" -> "Crn": the first letter
// and every letter after a hyphen upper case, the others lower case. A name
// that is not a valid header name (a blank, a colon) is returned unchanged.
std::string CanonicalHeaderName(std::string_view name);

// A header name is a non-empty run of token characters.
bool IsValidHeaderName(std::string_view name);
// A value must not hold CR, LF or NUL: they would end the header line early
// and let the value write headers of its own.
bool IsValidHeaderValue(std::string_view value);

// Header lines by canonical name, each with its values in the order added.
// Names iterate in byte order, which is also the order they are sent in.
class Header {
 public:
  using Values = std::vector<std::string>;
  using Map = std::map<std::string, Values, std::less<>>;

  void Add(std::string_view name, std::string value);
  // Replaces every value of `name` by `value`.
  void Set(std::string_view name, std::string value);
  void Del(std::string_view name);
  // The first value, or the empty text.
  std::string Get(std::string_view name) const;
  // All values of `name`; empty when there are none.
  const Values& ValuesOf(std::string_view name) const;
  bool Has(std::string_view name) const { return !ValuesOf(name).empty(); }

  bool empty() const { return lines_.empty(); }
  Map::const_iterator begin() const { return lines_.begin(); }
  Map::const_iterator end() const { return lines_.end(); }
  bool operator==(const Header& other) const = default;

 private:
  Map lines_;
};

}  // namespace platform::http
