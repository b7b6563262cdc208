#include "base/base64.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Base64Test, StandardEncoding) {
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64Encode("bx:"), "Yng6");
  EXPECT_EQ(Base64Encode("\xfb\xff"), "+/8=");
  EXPECT_EQ(Base64Decode("+/8=").value(), "\xfb\xff");
}

TEST(Base64Test, UrlDecoding) {
  struct Case {
    const char* in;
    bool ok;
    const char* want;
  };
  const Case cases[] = {
      {"", true, ""},          {"Zm9v", true, "foo"},      {"Zg==", true, "f"},
      {"Zm8=", true, "fo"},    {"-_8=", true, "\xfb\xff"}, {"+/8=", false, ""},
      {"Zg", false, ""},     // padding is required
      {"Z===", false, ""},   // a single character in the last group
      {"Zm9vZ", false, ""},  // likewise
      {"Zg=", false, ""},    // incomplete padding
      {"Zg===", false, ""},  // too much padding
      {"Zg==Zg==", false, ""}, {"Zm 9v", false, ""},       {"Zm9v\n", false, ""},
  };
  for (const auto& c : cases) {
    auto r = Base64UrlDecode(c.in);
    EXPECT_EQ(r.ok(), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(r.value(), c.want) << c.in;
    }
  }
}

}  // namespace
}  // namespace base
