#pragma once

// The claims of the stored access tokens ("Bearer <JWT>"), decoded afresh on
// every call. Signature and expiry are not checked: that is the services'
// concern.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/record/record.hpp"

namespace sdk::skyrel::configuration::core_config {

// An instant in whole seconds, written in JSON as seconds since
// 1970-01-01T00:00:00Z. It starts at the zero date-time,
// 0001-01-01T00:00:00Z.
struct jsonTime {
  static constexpr int64_t kZeroUnix = -62135596800;

  int64_t unix_seconds = kZeroUnix;

  bool IsZero() const { return unix_seconds == kZeroUnix; }
  int64_t Unix() const { return unix_seconds; }
  bool operator==(const jsonTime&) const = default;
};

struct AccountsInfo {
  std::string AccountID;     // "bss"
  std::string ZUNAccountID;  // "zun"

  bool operator==(const AccountsInfo&) const = default;
};
const base::record::Descriptor& Describe(const AccountsInfo*);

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

  bool operator==(const IAMTokenInfo&) const = default;
};
const base::record::Descriptor& Describe(const IAMTokenInfo*);

struct UAATokenInfo {
  std::string Username;
  std::string Email;
  std::string UserGUID;

  bool operator==(const UAATokenInfo&) const = default;
};
const base::record::Descriptor& Describe(const UAATokenInfo*);

// The claims of a stored token; the empty record when it does not decode.
IAMTokenInfo NewIAMTokenInfo(std::string_view token);
UAATokenInfo NewUAATokenInfo(std::string_view token);

// The decoded claims segment (the second of the "."-separated segments). No
// bytes and no error when the text has fewer than three segments.
base::Result<std::string> decodeAccessToken(std::string_view token);
// URL-safe Base64 of one segment, its missing padding completed by length.
base::Result<std::string> base64Decode(std::string_view segment);

}  // namespace sdk::skyrel::configuration::core_config

namespace base::record {

// An integer n is the instant n seconds after the epoch, null the epoch
// itself; any other value is an error and leaves the value as it was.
template <>
struct Codec<sdk::skyrel::configuration::core_config::jsonTime> {
  using jsonTime = sdk::skyrel::configuration::core_config::jsonTime;
  static std::string TypeName() { return "jsonTime"; }
  static void Write(base::json::Writer& w, jsonTime t) { w.Int(t.unix_seconds); }
  static base::Error Read(const base::json::Value& v, jsonTime& out, ReadContext& c);
  static bool IsEmpty(jsonTime t) { return t.IsZero(); }
};

}  // namespace base::record
