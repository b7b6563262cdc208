/*
 * Trades a credential for tokens with one form POST to the identity service. Each public method
 * only picks a grant type and its form fields; GetToken builds the request, sends it and splits
 * the reply into an IAM and a UAA token. Error replies pass through MapIAMError, which gives
 * callers a typed error where the service explained itself. The tokens are returned as received,
 * so a caller that stores them checks them first with UnusableToken.
 */
#include "sdk/skyrel/authentication/iam_auth_repository.hpp"

#include "base/base64.hpp"
#include "base/record/fields.hpp"
#include "build_settings.hpp"

namespace sdk::skyrel::authentication {
namespace {

// The host tool's OAuth client; a build setting, never a literal here.
constexpr std::string_view kClientID = WEXOR_IAM_CLIENT_ID;
constexpr std::string_view kClientSecret = WEXOR_IAM_CLIENT_SECRET;

// The identity service's code for a token or credentials it rejects.
constexpr std::string_view kInvalidTokenCode = "KXNIM0407E";

using base::record::Descriptor;
using base::record::Plain;

// The identity service's error body.
struct IAMError {
  std::string ErrorCode;
  std::string ErrorMessage;
  std::string ErrorDetails;
};
// Ties the JSON names to the fields for ReadReply. The pointer only selects the overload and is
// never read. The descriptor is static because a reference to it is returned; it is built once, on
// the first call.
const Descriptor& Describe(const IAMError*) {
  using R = IAMError;
  static const Descriptor d{
      "IAMError",
      {
          Plain<&R::ErrorCode>("errorCode"),
          Plain<&R::ErrorMessage>("errorMessage"),
          Plain<&R::ErrorDetails>("errorDetails"),
      },
  };
  return d;
}

// The identity service's token reply.
struct tokenResponse {
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAToken;
  std::string UAARefreshToken;
  std::string TokenType;
};
const Descriptor& Describe(const tokenResponse*) {
  using R = tokenResponse;
  static const Descriptor d{
      "tokenResponse",
      {
          Plain<&R::AccessToken>("access_token"),
          Plain<&R::RefreshToken>("refresh_token"),
          Plain<&R::UAAToken>("uaa_token"),
          Plain<&R::UAARefreshToken>("uaa_refresh_token"),
          Plain<&R::TokenType>("token_type"),
      },
  };
  return d;
}

// Maps an error reply that carries the identity service's error body.
base::Error MapIAMError(base::Error e) {
  // GetToken sends the error of each exchange through here, also when the request succeeded, so
  // whatever isn't a readable error reply must come back unchanged.
  const std::optional<ErrorReply> reply = ReadErrorReply(e);
  if (!reply) return e;
  IAMError body;
  // A body that doesn't fit the record, or has no error code, tells nothing about the cause, so
  // the REST client's own error is kept.
  if (ReadReply(reply->body, body) || body.ErrorCode.empty()) return e;
  // The details win over the message when both are there. With code "X1", message "failed" and no
  // details, the ServerError below carries "X1" and "failed".
  std::string description = body.ErrorDetails.empty() ? body.ErrorMessage : body.ErrorDetails;
  if (body.ErrorCode == kInvalidTokenCode) {
    return base::Error::Make<InvalidTokenError>(std::move(description), reply->status_code);
  }
  return base::Error::Make<ServerError>(reply->status_code, std::move(body.ErrorCode),
                                        std::move(description));
}

}  // namespace

// The one place where a request is sent. Which tokens are asked for depends on the two flags, and
// the grant's own fields follow the common ones.
base::Result<IAMAndUAATokens> IAMAuthRepository::GetToken(const TokenRequest& request) const {
  common::rest::Request r = common::rest::PostRequest(config_.TokenEndpoint);
  // HTTP Basic authentication joins id and secret with a colon, and the first colon ends the id,
  // so the client id itself must not hold one.
  r.Set("Authorization",
        "Basic " + base::Base64Encode(std::string(kClientID) + ":" + std::string(kClientSecret)));
  std::string response_type;
  // Builds a comma-separated list: the IAM flag alone gives "cloud_iam", the UAA flag alone "uaa",
  // both "cloud_iam,uaa". The UAA client fields go along only when a UAA token is wanted.
  if (request.iam_token_required) response_type = "cloud_iam";
  if (request.uaa_token_required) {
    response_type += response_type.empty() ? "uaa" : ",uaa";
    r.Field("uaa_client_id", "cf").Field("uaa_client_secret", "");
  }
  r.Field("response_type", response_type).Field("grant_type", request.grant_type);
  for (const auto& [name, value] : request.data) r.Field(name, value);

  tokenResponse reply;
  // The lambda fills `reply` by reference while Do runs, so `reply` must be declared before it and
  // is read only after the error check.
  auto decode = [&reply](const base::json::Value& v) { return ReadReply(v, reply); };
  if (base::Error e = MapIAMError(client_.Do(r, common::rest::Into::Json(decode)).error)) return e;
  // The service sends one token type, which both tokens share.
  return IAMAndUAATokens{{reply.AccessToken, reply.RefreshToken, reply.TokenType},
                         {reply.UAAToken, reply.UAARefreshToken, reply.TokenType}};
}

// Asks for an IAM token only and drops the UAA half of the pair. The single-token methods go
// through here, except GetUAAToken, which needs the opposite flags.
base::Result<Token> IAMAuthRepository::GetIAMToken(
    std::string grant_type, std::vector<std::pair<std::string, std::string>> data) const {
  auto tokens = GetToken({true, false, std::move(grant_type), std::move(data)});
  if (!tokens.ok()) return tokens.error();
  return tokens.value().IAM;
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

// An ordinary refresh grant with two more form fields that name the accounts to link.
base::Result<Token> IAMAuthRepository::RefreshTokenToLinkAccounts(
    std::string_view refresh_token, std::string_view account_id,
    std::string_view zun_account_id) const {
  return GetIAMToken("refresh_token", {{"refresh_token", std::string(refresh_token)},
                                       {"bss_account", std::string(account_id)},
                                       {"zun_account", std::string(zun_account_id)}});
}

// Derives a UAA token from an IAM access token, which travels as a form field; the Authorization
// header still carries the client's own id and secret.
base::Result<Token> IAMAuthRepository::GetUAAToken(std::string_view iam_access_token) const {
  auto tokens = GetToken({false,
                          true,
                          "urn:velto:params:oauth:grant-type:derive",
                          {{"access_token", std::string(iam_access_token)}}});
  if (!tokens.ok()) return tokens.error();
  return tokens.value().UAA;
}

base::Result<IAMAndUAATokens> IAMAuthRepository::RefreshTokenToLinkAccountsAndGetUAAToken(
    std::string_view refresh_token, std::string_view, std::string_view) const {
  return GetToken({true, true, "refresh_token", {{"refresh_token", std::string(refresh_token)}}});
}

IAMAuthRepository NewIAMAuthRepository(IAMConfig config, common::rest::Client client) {
  return IAMAuthRepository(std::move(config), std::move(client));
}

}  // namespace sdk::skyrel::authentication
