/*
 * Checks how a setting is read and written when it has one or two environment variable names, and
 * how a version becomes text.
 */
#include "sdk/skyrel/env.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace sdk::skyrel {
namespace {

TEST(EnvTest, FirstNonEmptyValueWins) {
  testing_support::FakeEnvironment env;
  EXPECT_EQ(TraceEnv().Get(env), "");
  (void)env.Set("SKYREL_TRACE", "true");
  EXPECT_EQ(TraceEnv().Get(env), "true");
  (void)env.Set("VELTOCLOUD_TRACE", "");
  // An empty VELTOCLOUD_TRACE counts as unset, so the value of SKYREL_TRACE still shows through;
  // the next step gives it a value and it takes over.
  EXPECT_EQ(TraceEnv().Get(env), "true");
  (void)env.Set("VELTOCLOUD_TRACE", "/tmp/trace.log");
  EXPECT_EQ(TraceEnv().Get(env), "/tmp/trace.log");
}

TEST(EnvTest, ConfigHomeHasNoSecondName) {
  testing_support::FakeEnvironment env;
  (void)env.Set("SKYREL_CONFIG_HOME", "/elsewhere");
  EXPECT_EQ(ConfigHomeEnv().Get(env), "");
  EXPECT_EQ(ConfigHomeEnv().names(), std::vector<std::string>{"VELTOCLOUD_CONFIG_HOME"});
}

TEST(EnvTest, SetWritesEveryName) {
  testing_support::FakeEnvironment env;
  ASSERT_FALSE(CLIEnv().Set(env, "veltocloud"));
  EXPECT_EQ(env.Get("VELTOCLOUD_CLI"), "veltocloud");
  EXPECT_EQ(env.Get("SKYREL_CLI"), "veltocloud");
}

TEST(VersionTypeTest, Text) {
  // All zeros give empty text, not "0.0.0".
  EXPECT_EQ((VersionType{0, 0, 0}).String(), "");
  EXPECT_EQ(FrameworkVersion.String(), "0.2.0");
  EXPECT_EQ((VersionType{1, 10, 3}).String(), "1.10.3");
}

}  // namespace
}  // namespace sdk::skyrel
