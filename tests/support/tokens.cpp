/*
 * Builds JWT-shaped tokens from given claims, encoding header and claims with Base64UrlSegment.
 */
#include "support/tokens.hpp"

#include "base/base64.hpp"
#include "base/strings.hpp"

namespace testing_support {

// The bytes FB FF encode to "+/8=" and come out as "-_8".
std::string Base64UrlSegment(std::string_view bytes) {
  std::string s = base::Base64Encode(bytes);
  s = base::ReplaceAll(s, "+", "-");
  s = base::ReplaceAll(s, "/", "_");
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

std::string MakeToken(std::string_view claims_json, std::string_view type) {
  std::string token(type);
  if (!token.empty()) token += ' ';
  token += Base64UrlSegment(R"({"alg":"RS256","typ":"JWT"})");
  token += '.';
  token += Base64UrlSegment(claims_json);
  // The last segment is fixed text, not computed from the others.
  token += ".c2lnbmF0dXJl";
  return token;
}

}  // namespace testing_support
