/*
 * Turns the middle segment of a stored token into a typed record of claims. The token is split at
 * its dots, the second segment is padded and decoded from URL-safe Base64, and the JSON text in it
 * is read into the record; the Describe overloads tie each claim's key to its field. Both token
 * constructors go through one template, so they fail alike: the caller gets an empty record and no
 * error.
 */
#include "sdk/skyrel/configuration/core_config/token_claims.hpp"

#include "base/base64.hpp"
#include "base/json_reader.hpp"
#include "base/record/fields.hpp"
#include "base/strings.hpp"
#include "sdk/skyrel/models/models.hpp"

namespace sdk::skyrel::configuration::core_config {

using base::json::Value;

using base::record::Always;
using base::record::Descriptor;

// The pointer is unnamed and never read: its type alone picks the overload.
const Descriptor& Describe(const AccountsInfo*) {
  using R = AccountsInfo;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const Descriptor d{
      "AccountsInfo",
      {Always<&R::AccountID>("bss"), Always<&R::ZUNAccountID>("zun")},
  };
  return d;
}

const Descriptor& Describe(const IAMTokenInfo*) {
  using R = IAMTokenInfo;
  static const Descriptor d{
      "IAMTokenInfo",
      {
          Always<&R::IAMID>("iam_id"),
          Always<&R::ID>("id"),
          Always<&R::RealmID>("realmid"),
          Always<&R::Identifier>("identifier"),
          Always<&R::Firstname>("given_name"),
          Always<&R::Lastname>("family_name"),
          Always<&R::Fullname>("name"),
          Always<&R::UserEmail>("email"),
          Always<&R::Accounts>("account"),
          Always<&R::Subject>("sub"),
          Always<&R::SubjectType>("sub_type"),
          Always<&R::Expiray>("exp"),
          Always<&R::Issuer>("iss"),
          Always<&R::GrantType>("grant_type"),
          Always<&R::Scope>("scope"),
      },
  };
  return d;
}

const Descriptor& Describe(const UAATokenInfo*) {
  using R = UAATokenInfo;
  static const Descriptor d{
      "UAATokenInfo",
      {
          Always<&R::Username>("user_name"),
          Always<&R::Email>("email"),
          Always<&R::UserGUID>("user_id"),
      },
  };
  return d;
}

base::Result<std::string> base64Decode(std::string_view segment) {
  std::string padded(segment);
  // Base64 text comes in groups of four characters. A segment of 10 leaves 2 over and gets "==" to
  // make 12; one of 11 gets "=". A remainder of 1 cannot be completed by padding, so it goes to
  // the decoder unchanged, as a full length does.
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
  // A "Bearer " prefix needs no stripping: "Bearer a.b.c" splits into "Bearer a", "b" and "c", and
  // only "b" is decoded.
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
  if (!claims.ok() || claims.value().empty()) return {};
  base::Result<Value> document = base::json::Read(claims.value());
  if (!document.ok()) return {};
  Info info;
  if (models::ReadRecord(document.value(), info)) return {};
  return info;
}

}  // namespace

IAMTokenInfo NewIAMTokenInfo(std::string_view token) { return DecodeClaims<IAMTokenInfo>(token); }

UAATokenInfo NewUAATokenInfo(std::string_view token) { return DecodeClaims<UAATokenInfo>(token); }

}  // namespace sdk::skyrel::configuration::core_config

namespace base::record {

base::Error Codec<sdk::skyrel::configuration::core_config::jsonTime>::Read(
    const base::json::Value& v, jsonTime& out, ReadContext& c) {
  // Null gives 1970, not the zero date-time a fresh jsonTime holds, so IsZero is false afterwards.
  if (v.is_null()) {
    out.unix_seconds = 0;
    return {};
  }
  const std::optional<int64_t> seconds = v.AsInt64();
  if (!seconds) return c.Mismatch(v, TypeName());
  out.unix_seconds = *seconds;
  return {};
}

}  // namespace base::record
