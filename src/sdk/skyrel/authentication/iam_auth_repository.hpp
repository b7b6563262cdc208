#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/skyrel/authentication/token.hpp"

namespace sdk::skyrel::authentication {

struct IAMConfig {
  // The identity service's token endpoint: the IAM endpoint and "/identity/token".
  std::string TokenEndpoint;
};

// An IAM token and the UAA token that came with it.
struct IAMAndUAATokens {
  Token IAM;
  Token UAA;
};

// Exchanges credentials for tokens at the identity service, authenticating
// as the host tool's client. Holds no tokens; every call is one POST of an
// OAuth form. Errors the service describes come back as InvalidTokenError
// (code KXNIM0407E) or ServerError; others as the REST client gave them.
class IAMAuthRepository {
 public:
  IAMAuthRepository(IAMConfig config, common::rest::Client client)
      : config_(std::move(config)), client_(std::move(client)) {}

  base::Result<Token> RefreshToken(std::string_view refresh_token) const;
  base::Result<Token> AuthenticatePassword(std::string_view username,
                                           std::string_view password) const;
  base::Result<Token> AuthenticateAPIKey(std::string_view api_key) const;
  base::Result<Token> AuthenticateSSO(std::string_view passcode) const;
  // Links the token to the accounts of its claims ("bss_account", "zun_account").
  base::Result<Token> RefreshTokenToLinkAccounts(std::string_view refresh_token,
                                                 std::string_view account_id,
                                                 std::string_view zun_account_id) const;
  base::Result<Token> GetUAAToken(std::string_view iam_access_token) const;
  // Sends only the refresh token, not the account identifiers.
  base::Result<IAMAndUAATokens> RefreshTokenToLinkAccountsAndGetUAAToken(
      std::string_view refresh_token, std::string_view account_id,
      std::string_view zun_account_id) const;

 private:
  struct TokenRequest {
    bool iam_token_required;
    bool uaa_token_required;
    std::string grant_type;
    std::vector<std::pair<std::string, std::string>> data;
  };
  base::Result<IAMAndUAATokens> GetToken(const TokenRequest& request) const;
  base::Result<Token> GetIAMToken(std::string grant_type,
                                  std::vector<std::pair<std::string, std::string>> data) const;

  IAMConfig config_;
  common::rest::Client client_;
};

IAMAuthRepository NewIAMAuthRepository(IAMConfig config, common::rest::Client client);

}  // namespace sdk::skyrel::authentication
