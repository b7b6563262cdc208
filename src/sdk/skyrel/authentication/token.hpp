#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"
#include "base/json_value.hpp"
#include "base/record/record.hpp"

namespace sdk::skyrel::authentication {

// The result of every token operation.
struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string TokenType;

  // The token type, a blank and the access token, trimmed; the access token
  // alone when there is no type. This is what the host stores as a token.
  std::string TokenText() const;
};

// The longest access token, refresh token or token type stored; real
// tokens are a few KiB.
inline constexpr size_t kMaxTokenBytes = size_t{32} << 10;

// Why a refresh may not store `token` as the session's: an access or refresh
// token that is empty or blank, or a text of the three that holds a control
// character or is longer than kMaxTokenBytes ("unusable token reply: the
// access token is empty"). Stored, such a token would end the login or make
// every later request one that cannot be sent.
base::Error UnusableToken(const Token& token);

// The service rejected the token or the credentials, in a reply of
// `status_code` (0 when none is known).
class InvalidTokenError : public base::ErrorDetail {
 public:
  explicit InvalidTokenError(std::string description, int status_code = 0)
      : Description(std::move(description)), StatusCode(status_code) {}
  std::string Text() const override;
  int HttpStatus() const override { return StatusCode; }
  std::string Description;
  int StatusCode;
};

// The user-account service rejected the grant, as InvalidTokenError.
class InvalidGrantTypeError : public base::ErrorDetail {
 public:
  explicit InvalidGrantTypeError(std::string description, int status_code = 0)
      : Description(std::move(description)), StatusCode(status_code) {}
  std::string Text() const override;
  int HttpStatus() const override { return StatusCode; }
  std::string Description;
  int StatusCode;
};

// Any other error that the service described.
class ServerError : public base::ErrorDetail {
 public:
  ServerError(int status_code, std::string error_code, std::string description)
      : StatusCode(status_code),
        ErrorCode(std::move(error_code)),
        Description(std::move(description)) {}
  std::string Text() const override;
  int HttpStatus() const override { return StatusCode; }
  int StatusCode;
  std::string ErrorCode;
  std::string Description;
};

// Reads a reply body into one of the records of the token services' replies:
// a member that does not fit leaves its field ("json: cannot unmarshal
// number into tokenResponse.access_token of type string"), the others are
// still read, and the first failure is returned.
inline constexpr base::record::Wording kReplyWording{" into a ", " into ", false, true};
template <base::record::Record R>
base::Error ReadReply(const base::json::Value& body, R& reply) {
  return base::record::FromJson(body, reply, {.wording = &kReplyWording});
}

// The status and the JSON body of an error reply of the REST client; none
// for other errors and for bodies that are not JSON.
struct ErrorReply {
  int status_code;
  base::json::Value body;
};
std::optional<ErrorReply> ReadErrorReply(const base::Error& e);

}  // namespace sdk::skyrel::authentication
