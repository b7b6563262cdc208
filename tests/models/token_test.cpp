/*
 * Checks how the token, user, version, health and device-code records are read from JSON, written
 * back and validated. A record is filled by Read or member by member; Json then gives its text,
 * and Check gives either "valid" or the text of the failure. Where the text is not enough, a test
 * calls Validate and takes the failure out of the returned error. Texts are compared whole, so the
 * order of members and failures is fixed too.
 */
#include "models/token.hpp"

#include <gtest/gtest.h>

#include "models/health.hpp"
#include "support/records.hpp"

namespace models {
namespace {

using base::record::FailureList;
using base::record::ValidationFailure;

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;

TEST(TokenRequestTest, SourceChecks) {
  TokenRequest r;
  EXPECT_EQ(Check(r),
            "validation failure list:\nrefreshToken in body is required\n"
            "source in body is required");
  r.RefreshToken = "rt";
  r.Source = "cli";
  EXPECT_EQ(Check(r), "valid");
  EXPECT_EQ(Json(r), R"({"refreshToken":"rt","source":"cli"})");
  // The match with the listed values is case-sensitive: "cli" passed above and "CLI" fails.
  r.Source = "CLI";
  EXPECT_EQ(Check(r), "validation failure list:\nsource in body should be one of [web cli]");
  r.Source.reset();
  EXPECT_EQ(Check(r), "validation failure list:\nsource in body is required");
}

TEST(TokenTest, ExpiresKeptToTheMillisecond) {
  Token t = Read<Token>(
      R"({"accessToken":"a","refreshToken":"r","type":"bearer","expires":"2019-05-01T12:00:00.123456Z"})");
  // Six fraction digits come in and three go out: .123456 is written as .123.
  EXPECT_EQ(Json(t), R"({"accessToken":"a","expires":"2019-05-01T12:00:00.123Z",)"
                     R"("refreshToken":"r","type":"bearer"})");
  EXPECT_EQ(Read<Token>(Json(t)).Expires,
            base::DateTime::Parse("2019-05-01T12:00:00.123Z").value());
  // 12:00 at +01:00 is 11:00 UTC, which is 1556708400 seconds.
  EXPECT_EQ(Read<Token>(R"({"expires":"2019-05-01T12:00:00+01:00"})").Expires->unix_seconds(),
            1556708400);
  EXPECT_EQ(Check(t), "valid");
}

TEST(TokenExtraTest, NestedTokenFailures) {
  TokenExtra x =
      Read<TokenExtra>(R"({"expiresIn":3600,"serverTime":"2019-05-01T12:00:00Z","valid":true})");
  EXPECT_EQ(Check(x), "validation failure list:\ntoken in body is required");
  x.Token = Read<Token>(R"({"accessToken":"a","type":"t","expires":"2019-05-01T12:00:00Z"})");
  // The second header line belongs to the token's own failure list, which is nested whole in the
  // outer one.
  EXPECT_EQ(Check(x),
            "validation failure list:\nvalidation failure list:\n"
            "refreshToken in body is required");
}

TEST(TokenExtraTest, DateTimeCheckNeedsTheFormat) {
  TokenExtra x = Read<TokenExtra>(
      R"({"expiresIn":1,"serverTime":"2019-05-01T12:00:00Z","valid":true,)"
      R"("token":{"accessToken":"a","refreshToken":"r","type":"t","expires":"2019-05-01T12:00:00Z"}})");
  EXPECT_EQ(Check(x), "valid");
  // A registry without formats does not know date-time, so both serverTime and the nested token's
  // expires fail.
  const FormatRegistry empty;
  EXPECT_EQ(Check(x, &empty),
            "validation failure list:\ndate-time is an invalid type name\n"
            "validation failure list:\ndate-time is an invalid type name");
  const base::Error e = Validate(x, &empty);
  // Index 0 is serverTime's own failure; the token's failures follow it as a nested list.
  const auto* unknown = e.As<FailureList>()->failures()[0].As<ValidationFailure>();
  EXPECT_EQ(unknown->code(), 601);
  EXPECT_EQ(unknown->value(), "date-time");
}

TEST(AuthenticationRecordsTest, SmallRecords) {
  UserInfo u;
  u.Email = "e";
  u.ID = "i";
  u.Name = "n";
  // A member list that was never set is written as null, not left out, and still validates.
  EXPECT_EQ(Json(u), R"({"email":"e","id":"i","memberOf":null,"name":"n"})");
  EXPECT_EQ(Check(u), "valid");
  EXPECT_EQ(Json(Version{}), "{}");
  EXPECT_EQ(Check(Version{}), "valid");
  Health h = Read<Health>("{}");
  EXPECT_EQ(Check(h), "validation failure list:\nstatus in body is required");
  EXPECT_EQ(Check(AccessToken{}), "validation failure list:\naccessToken in body is required");
  EXPECT_EQ(Json(Read<DeviceCode>(R"({"deviceCode":"d","userCode":"U-1","verificationURL":"v",)"
                                  R"("expiresIn":600,"interval":5})")),
            R"({"deviceCode":"d","expiresIn":600,"interval":5,"userCode":"U-1",)"
            R"("verificationURL":"v"})");
}

}  // namespace
}  // namespace models
