#include "sdk/skyrel/configuration/core_config/token_claims.hpp"

#include "base/base64.hpp"
#include "base/json_reader.hpp"
#include "base/strings.hpp"

namespace sdk::skyrel::configuration::core_config {

using base::json::Value;
using models::Member;

base::Error ReadJSON(const Value& v, jsonTime& out, const models::Where& where) {
  if (v.is_null()) {
    out.unix_seconds = 0;
    return {};
  }
  std::optional<int64_t> seconds = v.AsInt64();
  if (!seconds) return models::TypeMismatch(v, jsonTime::kJSONTypeName, where);
  out.unix_seconds = *seconds;
  return {};
}

Value ToJSON(jsonTime t) { return Value::Integer(t.unix_seconds); }

const models::Schema<AccountsInfo>& AccountsInfo::JSONSchema() {
  static const models::Schema<AccountsInfo> schema{"AccountsInfo",
                                                   {
                                                       Member("bss", &AccountsInfo::AccountID),
                                                       Member("zun", &AccountsInfo::ZUNAccountID),
                                                   }};
  return schema;
}

const models::Schema<IAMTokenInfo>& IAMTokenInfo::JSONSchema() {
  using I = IAMTokenInfo;
  static const models::Schema<I> schema{"IAMTokenInfo",
                                        {
                                            Member("iam_id", &I::IAMID),
                                            Member("id", &I::ID),
                                            Member("realmid", &I::RealmID),
                                            Member("identifier", &I::Identifier),
                                            Member("given_name", &I::Firstname),
                                            Member("family_name", &I::Lastname),
                                            Member("name", &I::Fullname),
                                            Member("email", &I::UserEmail),
                                            Member("account", &I::Accounts),
                                            Member("sub", &I::Subject),
                                            Member("sub_type", &I::SubjectType),
                                            Member("exp", &I::Expiray),
                                            Member("iss", &I::Issuer),
                                            Member("grant_type", &I::GrantType),
                                            Member("scope", &I::Scope),
                                        }};
  return schema;
}

const models::Schema<UAATokenInfo>& UAATokenInfo::JSONSchema() {
  static const models::Schema<UAATokenInfo> schema{"UAATokenInfo",
                                                   {
                                                       Member("user_name", &UAATokenInfo::Username),
                                                       Member("email", &UAATokenInfo::Email),
                                                       Member("user_id", &UAATokenInfo::UserGUID),
                                                   }};
  return schema;
}

base::Result<std::string> base64Decode(std::string_view segment) {
  std::string padded(segment);
  switch (padded.size() % 4) {
    case 2:
      padded += "==";
      break;
    case 3:
      padded += "=";
      break;
    default:
      break;
  }
  return base::Base64UrlDecode(padded);
}

base::Result<std::string> decodeAccessToken(std::string_view token) {
  std::vector<std::string> segments = base::Split(token, ".");
  if (segments.size() < 3) return std::string();
  return base64Decode(segments[1]);
}

namespace {

// Any failure on the way gives the empty record, also when some claims were
// already read.
template <class Info>
Info DecodeClaims(std::string_view token) {
  base::Result<std::string> claims = decodeAccessToken(token);
  if (!claims.ok() || claims.value.empty()) return {};
  base::Result<Value> document = base::json::Read(claims.value);
  if (!document.ok()) return {};
  Info info;
  if (models::ReadRecord(document.value, info)) return {};
  return info;
}

}  // namespace

IAMTokenInfo NewIAMTokenInfo(std::string_view token) { return DecodeClaims<IAMTokenInfo>(token); }

UAATokenInfo NewUAATokenInfo(std::string_view token) { return DecodeClaims<UAATokenInfo>(token); }

}  // namespace sdk::skyrel::configuration::core_config
