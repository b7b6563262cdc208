#include "sdk/skyrel/authentication/token.hpp"

#include "base/json_reader.hpp"
#include "base/strings.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/i18n/translate.hpp"

namespace sdk::skyrel::authentication {

std::string Token::TokenText() const {
  return std::string(base::TrimSpace(TokenType + " " + AccessToken));
}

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

std::optional<ErrorReply> ReadErrorReply(const base::Error& e) {
  const auto* reply = e.As<common::rest::ErrorResponse>();
  if (!reply) return std::nullopt;
  auto body = base::json::Read(reply->Message);
  if (!body.ok()) return std::nullopt;
  return ErrorReply{reply->StatusCode, std::move(body.value())};
}

}  // namespace sdk::skyrel::authentication
