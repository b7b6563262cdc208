#include "sdk/skyrel/authentication/uaa_repository.hpp"

#include "base/base64.hpp"

namespace sdk::skyrel::authentication {
namespace {

using Data = std::vector<std::pair<std::string, std::string>>;

// Maps an error reply that carries the user-account service's error body.
base::Error MapUAAError(base::Error e) {
  const std::optional<ErrorReply> reply = ReadErrorReply(e);
  if (!reply) return e;
  std::string code, description;
  if (ReadTextMembers(reply->body, "UAAError",
                      {{"error", &code}, {"error_description", &description}}) ||
      code.empty()) {
    return e;
  }
  if (code == "invalid-token") return base::Error::Make<InvalidTokenError>(std::move(description));
  if (code == "invalid_grant") {
    return base::Error::Make<InvalidGrantTypeError>(std::move(description));
  }
  return base::Error::Make<ServerError>(reply->status_code, std::move(code),
                                        std::move(description));
}

}  // namespace

base::Result<Token> UAARepository::GetToken(Data data) const {
  common::rest::Request r = common::rest::PostRequest(config_.UAAEndpoint + "/oauth/token");
  // The Cloud Foundry command line's public client: its secret is empty by protocol.
  r.Set("Authorization", "Basic " + base::Base64Encode("cf:"));
  r.Field("scope", "");
  for (auto& [name, value] : data) r.Field(std::move(name), std::move(value));
  Token token;
  auto decode = [&token](const base::json::Value& v) {
    return ReadTextMembers(v, "uaaTokenResponse",
                           {{"access_token", &token.AccessToken},
                            {"token_type", &token.TokenType},
                            {"refresh_token", &token.RefreshToken}});
  };
  if (base::Error e = MapUAAError(client_.Do(r, common::rest::Into::Json(decode)).error)) return e;
  return token;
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

base::Result<Token> UAARepository::AuthenticateSSO(std::string_view passcode) const {
  return GetToken({{"grant_type", "password"}, {"passcode", std::string(passcode)}});
}

base::Result<Token> UAARepository::AuthenticateSSOAndConnectIAM(std::string_view passcode,
                                                                std::string_view iam_token) const {
  return GetToken({{"grant_type", "password"},
                   {"passcode", std::string(passcode)},
                   {"connect_to_iam_token", std::string(iam_token)}});
}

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
  r.Set("Authorization", std::string(token));
  return MapUAAError(client_.Do(r).error);
}

UAARepository NewUAARepository(UAAConfig config, common::rest::Client client) {
  return UAARepository(std::move(config), std::move(client));
}

}  // namespace sdk::skyrel::authentication
