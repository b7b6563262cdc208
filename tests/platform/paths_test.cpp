/*
 * Tests of cleaning, joining and splitting paths, and of finding the home folder through a fake
 * environment.
 */
#include "platform/paths.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace platform {
namespace {

TEST(PathsTest, CleanAndJoin) {
  EXPECT_EQ(CleanPath(""), ".");
  EXPECT_EQ(CleanPath("a//b/./c/.."), "a/b");
  EXPECT_EQ(CleanPath("/../a"), "/a");
  // Here a/.. cancels out, and what climbs above a relative start is kept; above the root it is
  // dropped.
  EXPECT_EQ(CleanPath("../a/../.."), "../..");
  EXPECT_EQ(JoinPath({"conf", "config.json"}), "conf/config.json");
  EXPECT_EQ(JoinPath({"", ".skyrel"}), ".skyrel");
  EXPECT_EQ(JoinPath({"/home/u/", "", ".cf", "config.json"}), "/home/u/.cf/config.json");
  // Empty elements are skipped, so nothing remains, not the dot CleanPath gives.
  EXPECT_EQ(JoinPath({"", ""}), "");
  EXPECT_EQ(DirName("/a/b/c.json"), "/a/b");
  EXPECT_EQ(DirName("c.json"), ".");
  EXPECT_EQ(BaseName("/a/b/c.json"), "c.json");
}

TEST(PathsTest, OsHomeDirPrefersHome) {
  testing_support::FakeEnvironment env;
  (void)env.Set("HOME", "/home/someone");
  EXPECT_EQ(OsHomeDir(env), "/home/someone");
  env.Unset("HOME");
  // Falls back to the password database, which always knows root here.
  EXPECT_FALSE(OsHomeDir(env).empty());
}

}  // namespace
}  // namespace platform
