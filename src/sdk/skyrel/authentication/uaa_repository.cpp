/*
 * Turns several kinds of credentials into tokens by posting a form to the user-account service.
 * The public sign-in and refresh methods differ only in the form fields they list; GetToken adds
 * the client header, sends the form and copies the JSON reply into a Token. Errors from both
 * GetToken and DisconnectIAM pass through MapUAAError, which replaces them with a typed error when
 * the reply body describes one. No token is kept here: the caller gets it back and has to store
 * it.
 */
#include "sdk/skyrel/authentication/uaa_repository.hpp"

#include "base/base64.hpp"
#include "base/record/fields.hpp"

namespace sdk::skyrel::authentication {
namespace {

using Data = std::vector<std::pair<std::string, std::string>>;
using base::record::Descriptor;
using base::record::Plain;

// The user-account service's error body.
struct UAAError {
  std::string Error;
  std::string ErrorDescription;
};
// The unnamed pointer only selects this overload by type. The descriptor is a function-local
// static, so it is built on the first call and the reference stays valid afterwards.
const Descriptor& Describe(const UAAError*) {
  using R = UAAError;
  static const Descriptor d{
      "UAAError",
      {Plain<&R::Error>("error"), Plain<&R::ErrorDescription>("error_description")},
  };
  return d;
}

// The user-account service's token reply.
struct uaaTokenResponse {
  std::string AccessToken;
  std::string TokenType;
  std::string RefreshToken;
};
const Descriptor& Describe(const uaaTokenResponse*) {
  using R = uaaTokenResponse;
  // The record's name is part of the message when a member does not fit, as in
  // "uaaTokenResponse.access_token of type string".
  static const Descriptor d{
      "uaaTokenResponse",
      {
          Plain<&R::AccessToken>("access_token"),
          Plain<&R::TokenType>("token_type"),
          Plain<&R::RefreshToken>("refresh_token"),
      },
  };
  return d;
}

// Maps an error reply that carries the user-account service's error body.
base::Error MapUAAError(base::Error e) {
  // Both callers hand over the outcome of the request as it is, so e may also be no error; without
  // a readable error reply it goes back unchanged.
  const std::optional<ErrorReply> reply = ReadErrorReply(e);
  if (!reply) return e;
  UAAError body;
  // A body that does not fit the record, or that names no error, says nothing better than e, so
  // the original error is kept.
  if (ReadReply(reply->body, body) || body.Error.empty()) return e;
  std::string& description = body.ErrorDescription;
  // The two codes are spelled differently, one with a hyphen and one with an underscore, and the
  // match is exact. A 401 with {"error":"invalid_grant","error_description":"Bad credentials"}
  // becomes an InvalidGrantTypeError with that description and status 401; a code of
  // "unauthorized" falls through to ServerError.
  if (body.Error == "invalid-token") {
    return base::Error::Make<InvalidTokenError>(std::move(description), reply->status_code);
  }
  if (body.Error == "invalid_grant") {
    return base::Error::Make<InvalidGrantTypeError>(std::move(description), reply->status_code);
  }
  return base::Error::Make<ServerError>(reply->status_code, std::move(body.Error),
                                        std::move(description));
}

}  // namespace

base::Result<Token> UAARepository::GetToken(Data data) const {
  common::rest::Request r = common::rest::PostRequest(config_.UAAEndpoint + "/oauth/token");
  // The Cloud Foundry command line's public client: its secret is empty by protocol.
  r.Set("Authorization", "Basic " + base::Base64Encode("cf:"));
  r.Field("scope", "");
  for (auto& [name, value] : data) r.Field(std::move(name), std::move(value));
  uaaTokenResponse reply;
  // The decoder fills reply by reference, so reply has to be declared before the request runs and
  // outlive it.
  auto decode = [&reply](const base::json::Value& v) { return ReadReply(v, reply); };
  if (base::Error e = MapUAAError(client_.Do(r, common::rest::Into::Json(decode)).error)) return e;
  // Token is filled by position and its order differs from that of uaaTokenResponse: the refresh
  // token comes before the type. All three are strings, so a swap would still compile.
  return Token{reply.AccessToken, reply.RefreshToken, reply.TokenType};
}

base::Result<Token> UAARepository::RefreshToken(std::string_view refresh_token) const {
  return GetToken({{"grant_type", "refresh_token"}, {"refresh_token", std::string(refresh_token)}});
}

base::Result<Token> UAARepository::AuthenticatePassword(std::string_view username,
                                                        std::string_view password) const {
  return GetToken({{"grant_type", "password"},
                   {"username", std::string(username)},
                   {"password", std::string(password)}});
}

base::Result<Token> UAARepository::AuthenticatePasswordAndConnectIAM(
    std::string_view username, std::string_view password, std::string_view iam_token) const {
  return GetToken({{"grant_type", "password"},
                   {"username", std::string(username)},
                   {"password", std::string(password)},
                   {"connect_to_iam_token", std::string(iam_token)}});
}

// A passcode is sent under the password grant too, in place of the username and password fields.
base::Result<Token> UAARepository::AuthenticateSSO(std::string_view passcode) const {
  return GetToken({{"grant_type", "password"}, {"passcode", std::string(passcode)}});
}

base::Result<Token> UAARepository::AuthenticateSSOAndConnectIAM(std::string_view passcode,
                                                                std::string_view iam_token) const {
  return GetToken({{"grant_type", "password"},
                   {"passcode", std::string(passcode)},
                   {"connect_to_iam_token", std::string(iam_token)}});
}

// An API key travels as the password of the fixed username "apikey".
base::Result<Token> UAARepository::AuthenticateAPIKey(std::string_view api_key) const {
  return GetToken(
      {{"grant_type", "password"}, {"username", "apikey"}, {"password", std::string(api_key)}});
}

base::Result<Token> UAARepository::AuthenticateWithIAMToken(std::string_view iam_token) const {
  return GetToken({{"grant_type", "iam_token"}, {"iam_token", std::string(iam_token)}});
}

base::Error UAARepository::DisconnectIAM(std::string_view token) const {
  common::rest::Request r =
      common::rest::PostRequest(config_.UAAEndpoint + "/oauth/token/disconnect");
  // The caller supplies the complete header value, type included, as Token::TokenText builds it;
  // the "cf" client header of GetToken is not used here.
  r.Set("Authorization", std::string(token));
  return MapUAAError(client_.Do(r).error);
}

UAARepository NewUAARepository(UAAConfig config, common::rest::Client client) {
  return UAARepository(std::move(config), std::move(client));
}

}  // namespace sdk::skyrel::authentication
