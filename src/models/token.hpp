#pragma once

#include "models/record.hpp"

namespace models {

// An access token issued by the broker.
struct AccessToken {
  Optional<std::string> AccessToken;
};
const Descriptor& Describe(const AccessToken*);

// The first step of a device login.
struct DeviceCode {
  Optional<std::string> DeviceCode;
  Optional<double> ExpiresIn;
  Optional<double> Interval;
  Optional<std::string> UserCode;
  Optional<std::string> VerificationURL;
};
const Descriptor& Describe(const DeviceCode*);

// A token pair issued by the broker.
struct Token {
  Optional<std::string> AccessToken;
  Optional<base::DateTime> Expires;
  Optional<std::string> RefreshToken;
  Optional<std::string> Type;
};
const Descriptor& Describe(const Token*);

// What the broker knows of the caller's current token.
struct TokenExtra {
  Optional<double> ExpiresIn;
  Optional<base::DateTime> ServerTime;
  Optional<models::Token> Token;
  Optional<bool> Valid;
};
const Descriptor& Describe(const TokenExtra*);

// The request body of the token request (POST "/auth/v1/token"), which trades a refresh token for a
// new Token.
struct TokenRequest {
  Optional<std::string> RefreshToken;
  Optional<std::string> Source;
};
const Descriptor& Describe(const TokenRequest*);

// The user of the caller's token.
struct UserInfo {
  Optional<std::string> Email;
  Optional<std::string> ID;
  std::string ImageURL;
  Optional<TextList> MemberOf;
  Optional<std::string> Name;
};
const Descriptor& Describe(const UserInfo*);

}  // namespace models
