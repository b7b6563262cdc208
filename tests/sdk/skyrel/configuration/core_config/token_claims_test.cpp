/*
 * Checks how the claims of an access token become an IAMTokenInfo or a UAATokenInfo. The token is
 * split at its dots, the second segment is decoded as URL-safe base64, and the JSON object in it
 * fills the record's fields. The record functions report no error: a token that cannot be read
 * gives an empty record, so the tests compare whole records with Expected() or with a default one.
 * The two decoding steps beneath them are also called directly.
 */
#include "sdk/skyrel/configuration/core_config/token_claims.hpp"

#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "support/tokens.hpp"

namespace sdk::skyrel::configuration::core_config {
namespace {

using testing_support::Base64UrlSegment;
using testing_support::MakeToken;

constexpr char kClaims[] =
    R"({"iam_id":"IBMid-1","id":"id-1","realmid":"IBMid","identifier":"u1",)"
    R"("given_name":"Ada","family_name":"King","name":"Ada King","email":"ada@example.com",)"
    R"("account":{"bss":"acc-1","zun":"zun-7"},"sub":"ada@example.com","sub_type":"user",)"
    R"("exp":1700000000,"iss":"https://iam.example.com","grant_type":"password","scope":"ibm"})";

// The record that kClaims must give. Tests compare it as a whole, so a claim changed there has to
// be changed here too.
IAMTokenInfo Expected() {
  IAMTokenInfo info;
  info.IAMID = "IBMid-1";
  info.ID = "id-1";
  info.RealmID = "IBMid";
  info.Identifier = "u1";
  info.Firstname = "Ada";
  info.Lastname = "King";
  info.Fullname = "Ada King";
  info.UserEmail = "ada@example.com";
  info.Accounts = {"acc-1", "zun-7"};
  info.Subject = "ada@example.com";
  info.SubjectType = "user";
  info.Expiray.unix_seconds = 1700000000;
  info.Issuer = "https://iam.example.com";
  info.GrantType = "password";
  info.Scope = "ibm";
  return info;
}

// The type word stands before the first dot, in the segment that is not read.
TEST(TokenClaimsTest, TheTypePrefixDoesNotMatter) {
  for (const char* type : {"Bearer", "bearer", ""}) {
    EXPECT_EQ(NewIAMTokenInfo(MakeToken(kClaims, type)), Expected()) << "type '" << type << "'";
  }
}

TEST(TokenClaimsTest, OnlyTheSecondOfThreeOrMoreSegmentsCounts) {
  const std::string claims = Base64UrlSegment(kClaims);
  EXPECT_EQ(NewIAMTokenInfo("Bearer h." + claims + ".s.x.y"), Expected());
  // Two segments, no text, and a bare claims segment all fall short of three. That is not an
  // error: decodeAccessToken succeeds with empty text.
  for (const std::string& text : {"Bearer h." + claims, std::string(), claims}) {
    EXPECT_EQ(NewIAMTokenInfo(text), IAMTokenInfo()) << text;
    base::Result<std::string> decoded = decodeAccessToken(text);
    EXPECT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), "");
  }
}

TEST(TokenClaimsTest, SegmentsArePaddedByTheirLength) {
  // Two characters lack two "=", three lack one and four lack none. Five leave a single character
  // over, which holds 6 bits and cannot make a byte, so decoding fails.
  EXPECT_EQ(base64Decode("YQ").value(), "a");
  EXPECT_EQ(base64Decode("YWI").value(), "ab");
  EXPECT_EQ(base64Decode("YWJj").value(), "abc");
  EXPECT_EQ(base64Decode("YQ==").value(), "a");
  EXPECT_FALSE(base64Decode("YWJjZ").ok());
  // A claims segment already completed with "=" reads the same.
  std::string padded = Base64UrlSegment(kClaims);
  while (padded.size() % 4 != 0) padded += '=';
  EXPECT_EQ(NewIAMTokenInfo("Bearer h." + padded + ".s"), Expected());
  // Brings the length to one more than a multiple of four, the one remainder that no padding can
  // complete.
  std::string one_over = Base64UrlSegment(kClaims);
  while (one_over.size() % 4 != 1) one_over += 'A';
  EXPECT_EQ(NewIAMTokenInfo("Bearer h." + one_over + ".s"), IAMTokenInfo());
}

TEST(TokenClaimsTest, OnlyTheUrlSafeAlphabetDecodes) {
  // ">>>" and "???" encode to the two characters where the alphabets differ.
  const std::string claims = R"({"email":">>>???"})";
  const std::string url_safe = Base64UrlSegment(claims);
  ASSERT_NE(url_safe.find('-'), std::string::npos);
  ASSERT_NE(url_safe.find('_'), std::string::npos);
  EXPECT_EQ(NewIAMTokenInfo("Bearer h." + url_safe + ".s").UserEmail, ">>>???");
  // The 18 bytes of claims encode to 24 characters with no "=", so only "+" or "/" can be what
  // gets this segment refused.
  const std::string standard = base::Base64Encode(claims);
  ASSERT_NE(standard.find_first_of("+/"), std::string::npos);
  EXPECT_EQ(NewIAMTokenInfo("Bearer h." + standard + ".s"), IAMTokenInfo());
}

TEST(TokenClaimsTest, ExpiryClaim) {
  EXPECT_EQ(NewIAMTokenInfo(MakeToken(R"({"exp":42})")).Expiray.Unix(), 42);
  // A null expiry gives 0 and leaves the other claims readable, while an absent one leaves the
  // zero time, whose Unix() is -62135596800. Code that tests for a missing expiry has to use
  // IsZero, not compare with 0.
  IAMTokenInfo with_null = NewIAMTokenInfo(MakeToken(R"({"exp":null,"email":"a@b"})"));
  EXPECT_EQ(with_null.Expiray.Unix(), 0);
  EXPECT_EQ(with_null.UserEmail, "a@b");
  IAMTokenInfo without = NewIAMTokenInfo(MakeToken(R"({"email":"a@b"})"));
  EXPECT_TRUE(without.Expiray.IsZero());
  EXPECT_EQ(without.Expiray.Unix(), -62135596800);
  EXPECT_EQ(base::record::ToJson(without.Expiray).value(), "-62135596800");
}

TEST(TokenClaimsTest, AWrongTypedClaimEmptiesTheWholeRecord) {
  // One bad claim also discards the good ones, so "a@b" is never kept. An expiry must be written
  // as a plain integer: 1e3 is refused although it equals 1000, and 9223372036854775808 is one
  // above the largest signed 64-bit value. The last three are cut-off JSON and documents that are
  // not objects.
  for (const char* claims :
       {R"({"email":"a@b","exp":"soon"})", R"({"email":"a@b","exp":1.5})",
        R"({"email":"a@b","exp":1e3})", R"({"email":"a@b","exp":true})",
        R"({"email":"a@b","exp":9223372036854775808})", R"({"email":5,"iam_id":"x"})",
        R"({"email":"a@b","account":"acc"})", R"({"email":"a@b")", "[1]", "null"}) {
    EXPECT_EQ(NewIAMTokenInfo(MakeToken(claims)), IAMTokenInfo()) << claims;
  }
}

TEST(TokenClaimsTest, UnknownClaimsAreIgnoredAndMissingOnesStayEmpty) {
  IAMTokenInfo info = NewIAMTokenInfo(MakeToken(R"({"account":{"bss":"acc-1"},"extra":[1,2]})"));
  EXPECT_EQ(info.Accounts.AccountID, "acc-1");
  EXPECT_EQ(info.Accounts.ZUNAccountID, "");
  // A null account reads like an absent one, unlike the string account above, which empties the
  // record.
  EXPECT_EQ(NewIAMTokenInfo(MakeToken(R"({"account":null})")).Accounts, AccountsInfo());
}

TEST(TokenClaimsTest, UAAClaims) {
  UAATokenInfo info =
      NewUAATokenInfo(MakeToken(R"({"user_name":"ada","email":"ada@cf","user_id":"u-1"})"));
  EXPECT_EQ(info.Username, "ada");
  EXPECT_EQ(info.Email, "ada@cf");
  EXPECT_EQ(info.UserGUID, "u-1");
  EXPECT_EQ(NewUAATokenInfo("not a token"), UAATokenInfo());
}

}  // namespace
}  // namespace sdk::skyrel::configuration::core_config
