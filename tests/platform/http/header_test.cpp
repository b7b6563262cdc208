/*
 * Pins the rules that let callers spell a header name in any letter case: names are canonicalised,
 * Header files its values under the canonical form, and separate checks decide which names and
 * values are valid.
 */
#include "platform/http/header.hpp"

#include <gtest/gtest.h>

namespace platform::http {
namespace {

TEST(HeaderTest, CanonicalNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"x-auth-user-token", "X-Auth-User-Token"},
      {"X-AUTH-USER-TOKEN", "X-Auth-User-Token"},
      {"CRN", "Crn"},
      {"content-type", "Content-Type"},
      {"X-Broker-API-Version", "X-Broker-Api-Version"},
      {"accept-language", "Accept-Language"},
      {"a--b", "A--B"},
      {"has space", "has space"},  // not a header name: left alone
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(CanonicalHeaderName(in), want) << in;
}

TEST(HeaderTest, AddSetGetUseCanonicalNames) {
  Header h;
  h.Add("authorization", "a");
  h.Add("AUTHORIZATION", "b");
  // Both spellings land under one name, and values keep the order they were added, which is why
  // Get returns "a", the first.
  EXPECT_EQ(h.ValuesOf("Authorization"), (Header::Values{"a", "b"}));
  EXPECT_EQ(h.Get("authorization"), "a");
  h.Set("Authorization", "c");
  EXPECT_EQ(h.ValuesOf("authorization"), (Header::Values{"c"}));
  EXPECT_FALSE(h.Has("Crn"));
  EXPECT_EQ(h.Get("Crn"), "");
  h.Del("AUTHORIZATION");
  EXPECT_TRUE(h.empty());
}

TEST(HeaderTest, ValuesWithLineBreaksOrNulAreInvalid) {
  EXPECT_TRUE(IsValidHeaderValue("Bearer abc def"));
  EXPECT_TRUE(IsValidHeaderValue(""));
  EXPECT_FALSE(IsValidHeaderValue("a\r\nX-Evil: 1"));
  EXPECT_FALSE(IsValidHeaderValue("a\nb"));
  // The explicit length 3 keeps the NUL and the "b"; without it the string would end at "a".
  EXPECT_FALSE(IsValidHeaderValue(std::string("a\0b", 3)));
  EXPECT_FALSE(IsValidHeaderName("X Y"));
  EXPECT_FALSE(IsValidHeaderName(""));
  EXPECT_TRUE(IsValidHeaderName("X-Auth_1"));
}

}  // namespace
}  // namespace platform::http
