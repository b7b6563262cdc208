/*
 * Gives tokens and authentication errors their text, and checks replies at both ends:
 * UnusableToken judges a successful one before it is stored, ReadErrorReply opens up a failed one.
 */
#include "sdk/skyrel/authentication/token.hpp"

#include <algorithm>

#include "base/json_reader.hpp"
#include "base/strings.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/i18n/translate.hpp"

namespace sdk::skyrel::authentication {

// Trimming covers a missing type: type "" and token "abc" give "abc", not " abc".
std::string Token::TokenText() const {
  return std::string(base::TrimSpace(TokenType + " " + AccessToken));
}

// Reports the first fault found, in table order, naming the field but not its content. Only the
// token type may be empty. Bytes are tested as unsigned char, since a signed char would make those
// from 0x80 up negative and count them as control characters.
base::Error UnusableToken(const Token& token) {
  const struct {
    const char* name;
    const std::string& text;
    bool may_be_empty;
  } texts[] = {
      {"access token", token.AccessToken, false},
      {"refresh token", token.RefreshToken, false},
      {"token type", token.TokenType, true},
  };
  for (const auto& [name, text, may_be_empty] : texts) {
    std::string why;
    if (!may_be_empty && base::TrimSpace(text).empty()) {
      why = "is empty";
    } else if (std::any_of(text.begin(), text.end(),
                           [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
      why = "holds a control character";
    } else if (text.size() > kMaxTokenBytes) {
      why = "is larger than " + std::to_string(kMaxTokenBytes >> 10) + " KiB";
    }
    if (!why.empty()) {
      return base::Error::New("unusable token reply: the " + std::string(name) + " " + why);
    }
  }
  return {};
}

// Translated on each call, so the text follows the locale in force at that moment.
std::string InvalidTokenError::Text() const {
  return sdk::i18n::SDKTranslate("Invalid token: ") + Description;
}

std::string InvalidGrantTypeError::Text() const {
  return sdk::i18n::SDKTranslate("Invalid grant type: ") + Description;
}

std::string ServerError::Text() const {
  return sdk::i18n::SDKTranslate(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
      "{{.Message}}",
      {{"StatusCode", StatusCode}, {"ErrorCode", ErrorCode}, {"Message", Description}});
}

// Gives nothing unless the error is an HTTP error reply and its message parses as JSON.
std::optional<ErrorReply> ReadErrorReply(const base::Error& e) {
  const auto* reply = e.As<common::rest::ErrorResponse>();
  if (!reply) return std::nullopt;
  auto body = base::json::Read(reply->Message);
  if (!body.ok()) return std::nullopt;
  return ErrorReply{reply->StatusCode, std::move(body.value())};
}

}  // namespace sdk::skyrel::authentication
