#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/skyrel/authentication/token.hpp"

namespace sdk::skyrel::authentication {

struct UAAConfig {
  // The user-account service; "/oauth/token" and "/oauth/token/disconnect"
  // are appended to it.
  std::string UAAEndpoint;
};

// Exchanges credentials for tokens at the Cloud Foundry user-account
// service as the client "cf" with an empty secret. Errors it describes come
// back as InvalidTokenError ("invalid-token"), InvalidGrantTypeError
// ("invalid_grant") or ServerError.
class UAARepository {
 public:
  UAARepository(UAAConfig config, common::rest::Client client)
      : config_(std::move(config)), client_(std::move(client)) {}

  base::Result<Token> RefreshToken(std::string_view refresh_token) const;
  base::Result<Token> AuthenticatePassword(std::string_view username,
                                           std::string_view password) const;
  base::Result<Token> AuthenticatePasswordAndConnectIAM(std::string_view username,
                                                        std::string_view password,
                                                        std::string_view iam_token) const;
  base::Result<Token> AuthenticateSSO(std::string_view passcode) const;
  base::Result<Token> AuthenticateSSOAndConnectIAM(std::string_view passcode,
                                                   std::string_view iam_token) const;
  base::Result<Token> AuthenticateAPIKey(std::string_view api_key) const;
  base::Result<Token> AuthenticateWithIAMToken(std::string_view iam_token) const;
  // Sends `token` unchanged as the Authorization of a disconnect request.
  base::Error DisconnectIAM(std::string_view token) const;

 private:
  base::Result<Token> GetToken(std::vector<std::pair<std::string, std::string>> data) const;

  UAAConfig config_;
  common::rest::Client client_;
};

UAARepository NewUAARepository(UAAConfig config, common::rest::Client client);

}  // namespace sdk::skyrel::authentication
