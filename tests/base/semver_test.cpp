/*
 * Checks which texts ParseSemver accepts, returning an empty optional for the rest. Accepted
 * versions are written back with String, which must reproduce the text, pre-release and build
 * parts included.
 */
#include "base/semver.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(SemverTest, ParsesValidVersions) {
  const struct {
    const char* text;
    int64_t major, minor, patch;
    const char* canonical;
  } cases[] = {
      {"0.1.9", 0, 1, 9, "0.1.9"},
      {"0.0.0", 0, 0, 0, "0.0.0"},
      {"10.20.30", 10, 20, 30, "10.20.30"},
      {"1.0.0-alpha.1", 1, 0, 0, "1.0.0-alpha.1"},
      {"1.0.0-0.3.7", 1, 0, 0, "1.0.0-0.3.7"},
      {"1.0.0+build.007", 1, 0, 0, "1.0.0+build.007"},
      {"1.2.3-rc-1+exp.sha.5114f85", 1, 2, 3, "1.2.3-rc-1+exp.sha.5114f85"},
      {"9223372036854775807.0.0", INT64_MAX, 0, 0, "9223372036854775807.0.0"},
  };
  for (const auto& c : cases) {
    std::optional<Semver> v = ParseSemver(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(v->major, c.major) << c.text;
    EXPECT_EQ(v->minor, c.minor) << c.text;
    EXPECT_EQ(v->patch, c.patch) << c.text;
    EXPECT_EQ(v->String(), c.canonical);
  }
}

TEST(SemverTest, RejectsInvalidVersions) {
  // 9223372036854775808 is one above INT64_MAX and must be refused, not wrapped. Leading zeros are
  // refused in the three numbers and in a numeric pre-release part such as 01, whereas the build
  // part 007 is accepted above.
  for (const char* text : {"", "0.1", "0.1.9.1", "v0.1.9", "01.1.9", "0.01.9", "0.1.09", " 0.1.9",
                           "0.1.9 ", "0.1.x", "-1.0.0", "+1.0.0", "1.0.0-", "1.0.0+", "1.0.0-01",
                           "1.0.0-a..b", "1.0.0+a_b", "1..0", "9223372036854775808.0.0"}) {
    EXPECT_FALSE(ParseSemver(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace base
