#include "sdk/skyrel/authentication/iam_auth_repository.hpp"

#include "base/base64.hpp"

namespace sdk::skyrel::authentication {
namespace {

// The host tool's OAuth client; a build setting, never a literal here.
constexpr std::string_view kClientID = WEXOR_IAM_CLIENT_ID;
constexpr std::string_view kClientSecret = WEXOR_IAM_CLIENT_SECRET;

// The identity service's code for a token or credentials it rejects.
constexpr std::string_view kInvalidTokenCode = "KXNIM0407E";

// Maps an error reply that carries the identity service's error body.
base::Error MapIAMError(base::Error e) {
  const std::optional<ErrorReply> reply = ReadErrorReply(e);
  if (!reply) return e;
  std::string code, message, details;
  if (ReadTextMembers(
          reply->body, "IAMError",
          {{"errorCode", &code}, {"errorMessage", &message}, {"errorDetails", &details}}) ||
      code.empty()) {
    return e;
  }
  std::string description = details.empty() ? message : details;
  if (code == kInvalidTokenCode) {
    return base::Error::Make<InvalidTokenError>(std::move(description));
  }
  return base::Error::Make<ServerError>(reply->status_code, std::move(code),
                                        std::move(description));
}

}  // namespace

base::Result<IAMAndUAATokens> IAMAuthRepository::GetToken(const TokenRequest& request) const {
  common::rest::Request r = common::rest::PostRequest(config_.TokenEndpoint);
  r.Set("Authorization",
        "Basic " + base::Base64Encode(std::string(kClientID) + ":" + std::string(kClientSecret)));
  std::string response_type;
  if (request.iam_token_required) response_type = "cloud_iam";
  if (request.uaa_token_required) {
    response_type += response_type.empty() ? "uaa" : ",uaa";
    r.Field("uaa_client_id", "cf").Field("uaa_client_secret", "");
  }
  r.Field("response_type", response_type).Field("grant_type", request.grant_type);
  for (const auto& [name, value] : request.data) r.Field(name, value);

  IAMAndUAATokens tokens;
  auto decode = [&](const base::json::Value& v) {
    return ReadTextMembers(v, "tokenResponse",
                           {{"access_token", &tokens.IAM.AccessToken},
                            {"refresh_token", &tokens.IAM.RefreshToken},
                            {"uaa_token", &tokens.UAA.AccessToken},
                            {"uaa_refresh_token", &tokens.UAA.RefreshToken},
                            {"token_type", &tokens.IAM.TokenType}});
  };
  if (base::Error e = MapIAMError(client_.Do(r, common::rest::Into::Json(decode)).error)) return e;
  tokens.UAA.TokenType = tokens.IAM.TokenType;
  return tokens;
}

base::Result<Token> IAMAuthRepository::GetIAMToken(
    std::string grant_type, std::vector<std::pair<std::string, std::string>> data) const {
  auto tokens = GetToken({true, false, std::move(grant_type), std::move(data)});
  if (!tokens.ok()) return tokens.error;
  return tokens.value.IAM;
}

base::Result<Token> IAMAuthRepository::RefreshToken(std::string_view refresh_token) const {
  return GetIAMToken("refresh_token", {{"refresh_token", std::string(refresh_token)}});
}

base::Result<Token> IAMAuthRepository::AuthenticatePassword(std::string_view username,
                                                            std::string_view password) const {
  return GetIAMToken("password",
                     {{"username", std::string(username)}, {"password", std::string(password)}});
}

base::Result<Token> IAMAuthRepository::AuthenticateAPIKey(std::string_view api_key) const {
  return GetIAMToken("urn:velto:params:oauth:grant-type:apikey",
                     {{"apikey", std::string(api_key)}});
}

base::Result<Token> IAMAuthRepository::AuthenticateSSO(std::string_view passcode) const {
  return GetIAMToken("urn:velto:params:oauth:grant-type:passcode",
                     {{"passcode", std::string(passcode)}});
}

base::Result<Token> IAMAuthRepository::RefreshTokenToLinkAccounts(
    std::string_view refresh_token, std::string_view account_id,
    std::string_view zun_account_id) const {
  return GetIAMToken("refresh_token", {{"refresh_token", std::string(refresh_token)},
                                       {"bss_account", std::string(account_id)},
                                       {"zun_account", std::string(zun_account_id)}});
}

base::Result<Token> IAMAuthRepository::GetUAAToken(std::string_view iam_access_token) const {
  auto tokens = GetToken({false,
                          true,
                          "urn:velto:params:oauth:grant-type:derive",
                          {{"access_token", std::string(iam_access_token)}}});
  if (!tokens.ok()) return tokens.error;
  return tokens.value.UAA;
}

base::Result<IAMAndUAATokens> IAMAuthRepository::RefreshTokenToLinkAccountsAndGetUAAToken(
    std::string_view refresh_token, std::string_view, std::string_view) const {
  return GetToken({true, true, "refresh_token", {{"refresh_token", std::string(refresh_token)}}});
}

IAMAuthRepository NewIAMAuthRepository(IAMConfig config, common::rest::Client client) {
  return IAMAuthRepository(std::move(config), std::move(client));
}

}  // namespace sdk::skyrel::authentication
