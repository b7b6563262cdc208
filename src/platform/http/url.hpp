#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace platform::http {

// A URL split into its parts, each kept in its escaped form.
struct Url {
  std::string scheme;          // lower case, without ":"
  std::string user_info;       // without "@"
  std::string host;            // host and port as written: "example.com:8443", "[::1]"
  std::string path;            // "/a/b%20c"
  std::string raw_query;       // without "?"
  std::string fragment;        // without "#"
  bool has_authority = false;  // written with "//"

  // The host without port and without the brackets of an IPv6 literal.
  std::string Hostname() const;
  // The port, or the empty text.
  std::string Port() const;
  // The path ("/" when empty) and the query: what a request line names.
  std::string RequestUri() const;
  // The whole URL again; bytes that may not stand in a URL are percent-encoded.
  std::string String() const;
};

// Parses absolute and relative URLs. Errors read `parse "<url>": <reason>`.
base::Result<Url> ParseUrl(std::string_view text);

// Query and form parameters: names in byte order, values in the order added.
using Values = std::map<std::string, std::vector<std::string>, std::less<>>;

// Form encoding: A-Z a-z 0-9 - _ . ~ stay, a blank becomes "+", every other
// byte is written as %XX.
std::string QueryEscape(std::string_view s);
base::Result<std::string> QueryUnescape(std::string_view s);
// Reads "a=1&b=2"; a pair whose escapes are invalid is left out.
Values ParseQuery(std::string_view raw_query);
// "name=value" pairs joined by "&", names in byte order.
std::string EncodeQuery(const Values& values);

}  // namespace platform::http
