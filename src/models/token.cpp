/*
 * Maps the login, token and user records to named keys. Each overload pairs a pointer to a member
 * with the text of its key, so renaming a member stops the build until the list follows, while a
 * changed key still compiles and alters the format.
 */
#include "models/token.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const AccessToken*) {
  using R = AccessToken;
  static const Descriptor d{
      "AccessToken",
      {
          Required<&R::AccessToken>("accessToken"),
      },
  };
  return d;
}

const Descriptor& Describe(const DeviceCode*) {
  using R = DeviceCode;
  static const Descriptor d{
      "DeviceCode",
      {
          Required<&R::DeviceCode>("deviceCode"),
          Required<&R::ExpiresIn>("expiresIn"),
          Required<&R::Interval>("interval"),
          Required<&R::UserCode>("userCode"),
          Required<&R::VerificationURL>("verificationURL"),
      },
  };
  return d;
}

const Descriptor& Describe(const Token*) {
  using R = Token;
  static const Descriptor d{
      "Token",
      {
          Required<&R::AccessToken>("accessToken"),
          Required<&R::Expires>("expires"),
          Required<&R::RefreshToken>("refreshToken"),
          Required<&R::Type>("type"),
      },
  };
  return d;
}

// Expiry has two forms in these records: a number in expiresIn here, a DateTime in expires of the
// nested Token.
const Descriptor& Describe(const TokenExtra*) {
  using R = TokenExtra;
  static const Descriptor d{
      "TokenExtra",
      {
          Required<&R::ExpiresIn>("expiresIn"),
          Required<&R::ServerTime>("serverTime"),
          Required<&R::Token>("token"),
          Required<&R::Valid>("valid"),
      },
  };
  return d;
}

// The member for source is free text; the accepted words, web and cli, stand only in this list.
const Descriptor& Describe(const TokenRequest*) {
  using R = TokenRequest;
  static const Descriptor d{
      "TokenRequest",
      {
          Required<&R::RefreshToken>("refreshToken"),
          Required<&R::Source>("source").OneOf(R"(["web","cli"])"),
      },
  };
  return d;
}

// ImageURL is the one bare member, so unset and empty look the same in the struct.
const Descriptor& Describe(const UserInfo*) {
  using R = UserInfo;
  static const Descriptor d{
      "UserInfo",
      {
          Required<&R::Email>("email"),
          Required<&R::ID>("id"),
          Plain<&R::ImageURL>("imageURL"),
          Always<&R::MemberOf>("memberOf"),
          Required<&R::Name>("name"),
      },
  };
  return d;
}

}  // namespace models
