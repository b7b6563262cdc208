#include "sdk/skyrel/authentication/token.hpp"

#include "base/format.hpp"
#include "base/json_reader.hpp"
#include "base/strings.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/i18n/translate.hpp"

namespace sdk::skyrel::authentication {
namespace {

std::string_view JsonKind(base::json::Value::Kind kind) {
  using Kind = base::json::Value::Kind;
  switch (kind) {
    case Kind::kBool:
      return "bool";
    case Kind::kNumber:
      return "number";
    case Kind::kString:
      return "string";
    case Kind::kArray:
      return "array";
    case Kind::kObject:
      return "object";
    case Kind::kNull:
      break;
  }
  return "null";
}

}  // namespace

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

base::Error ReadTextMembers(
    const base::json::Value& value, std::string_view record,
    std::initializer_list<std::pair<std::string_view, std::string*>> fields) {
  if (value.is_null()) return {};
  if (!value.is_object()) {
    return base::Error::New(
        base::Format("json: cannot unmarshal %s into a %s", {JsonKind(value.kind()), record}));
  }
  base::Error first;
  for (const auto& [key, field] : fields) {
    const base::json::Value* member = value.FindFolded(key);
    if (!member || member->is_null()) continue;
    if (member->is_string()) {
      *field = member->text();
    } else if (!first) {
      first = base::Error::New(base::Format("json: cannot unmarshal %s into %s.%s of type string",
                                            {JsonKind(member->kind()), record, key}));
    }
  }
  return first;
}

std::optional<ErrorReply> ReadErrorReply(const base::Error& e) {
  const auto* reply = e.As<common::rest::ErrorResponse>();
  if (!reply) return std::nullopt;
  auto body = base::json::Read(reply->Message);
  if (!body.ok()) return std::nullopt;
  return ErrorReply{reply->StatusCode, std::move(body.value)};
}

}  // namespace sdk::skyrel::authentication
