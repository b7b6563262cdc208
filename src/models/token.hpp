#pragma once

#include "models/record.hpp"

namespace models {

// An access token issued by the broker.
struct AccessToken {
  std::optional<std::string> AccessToken;
};
const Descriptor& Describe(const AccessToken*);

// The first step of a device login.
struct DeviceCode {
  std::optional<std::string> DeviceCode;
  std::optional<double> ExpiresIn;
  std::optional<double> Interval;
  std::optional<std::string> UserCode;
  std::optional<std::string> VerificationURL;
};
const Descriptor& Describe(const DeviceCode*);

// A token pair issued by the broker.
struct Token {
  std::optional<std::string> AccessToken;
  std::optional<base::DateTime> Expires;
  std::optional<std::string> RefreshToken;
  std::optional<std::string> Type;
};
const Descriptor& Describe(const Token*);

// What the broker knows of the caller's current token.
struct TokenExtra {
  std::optional<double> ExpiresIn;
  std::optional<base::DateTime> ServerTime;
  std::optional<models::Token> Token;
  std::optional<bool> Valid;
};
const Descriptor& Describe(const TokenExtra*);

// The request body of the token request (POST "/auth/v1/token"), which trades a refresh token for a
// new Token.
struct TokenRequest {
  std::optional<std::string> RefreshToken;
  std::optional<std::string> Source;
};
const Descriptor& Describe(const TokenRequest*);

// The user of the caller's token.
struct UserInfo {
  std::optional<std::string> Email;
  std::optional<std::string> ID;
  std::string ImageURL;
  std::optional<TextList> MemberOf;
  std::optional<std::string> Name;
};
const Descriptor& Describe(const UserInfo*);

}  // namespace models
