#pragma once

// The claims of the stored access tokens ("Bearer <JWT>"), decoded afresh on
// every call. Signature and expiry are not checked: that is the services'
// concern.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "sdk/skyrel/models/json_record.hpp"

namespace sdk::skyrel::configuration::core_config {

// An instant in whole seconds, written in JSON as seconds since
// 1970-01-01T00:00:00Z. It starts at the zero date-time,
// 0001-01-01T00:00:00Z.
struct jsonTime {
  static constexpr std::string_view kJSONTypeName = "jsonTime";
  static constexpr int64_t kZeroUnix = -62135596800;

  int64_t unix_seconds = kZeroUnix;

  bool IsZero() const { return unix_seconds == kZeroUnix; }
  int64_t Unix() const { return unix_seconds; }
  bool operator==(const jsonTime&) const = default;
};

// An integer n is the instant n seconds after the epoch, null the epoch
// itself; any other value is an error and leaves the value as it was.
base::Error ReadJSON(const base::json::Value& v, jsonTime& out, const models::Where& where);
base::json::Value ToJSON(jsonTime t);

struct AccountsInfo {
  std::string AccountID;     // "bss"
  std::string ZUNAccountID;  // "zun"

  static const models::Schema<AccountsInfo>& JSONSchema();
  bool operator==(const AccountsInfo&) const = default;
};

struct IAMTokenInfo {
  std::string IAMID;
  std::string ID;
  std::string RealmID;
  std::string Identifier;
  std::string Firstname;
  std::string Lastname;
  std::string Fullname;
  std::string UserEmail;
  AccountsInfo Accounts;
  std::string Subject;
  std::string SubjectType;
  jsonTime Expiray;
  std::string Issuer;
  std::string GrantType;
  std::string Scope;

  static const models::Schema<IAMTokenInfo>& JSONSchema();
  bool operator==(const IAMTokenInfo&) const = default;
};

struct UAATokenInfo {
  std::string Username;
  std::string Email;
  std::string UserGUID;

  static const models::Schema<UAATokenInfo>& JSONSchema();
  bool operator==(const UAATokenInfo&) const = default;
};

// The claims of a stored token; the empty record when it does not decode.
IAMTokenInfo NewIAMTokenInfo(std::string_view token);
UAATokenInfo NewUAATokenInfo(std::string_view token);

// The decoded claims segment (the second of the "."-separated segments). No
// bytes and no error when the text has fewer than three segments.
base::Result<std::string> decodeAccessToken(std::string_view token);
// URL-safe Base64 of one segment, its missing padding completed by length.
base::Result<std::string> base64Decode(std::string_view segment);

}  // namespace sdk::skyrel::configuration::core_config
