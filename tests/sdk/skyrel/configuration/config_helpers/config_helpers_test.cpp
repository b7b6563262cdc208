/*
 * Checks how the configuration folder is chosen from environment variables and from what exists on
 * disk, and how paths are built from it. Each test fills a fake environment, may put files in a
 * fake file system, and compares the returned path text.
 */
#include "sdk/skyrel/configuration/config_helpers/config_helpers.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace sdk::skyrel::configuration::config_helpers {
namespace {

class ConfigHelpersTest : public ::testing::Test {
 protected:
  testing_support::FakeEnvironment env_;
  testing_support::FakeFiles files_;
};

TEST_F(ConfigHelpersTest, ConfigHomeNamesTheFolderUnchanged) {
  (void)env_.Set("VELTOCLOUD_CONFIG_HOME", "conf//here/");
  EXPECT_EQ(ConfigDir(env_, files_), "conf//here/");
  // Only the built paths are cleaned: conf//here/ comes back as set from ConfigDir, yet gives
  // conf/here/config.json.
  EXPECT_EQ(ConfigFilePath(env_, files_), "conf/here/config.json");
  EXPECT_EQ(CFConfigFilePath(env_, files_), "conf/here/.cf/config.json");
  EXPECT_EQ(PluginDir(env_, files_, "wexor-iaas"), "conf/here/plugins/wexor-iaas");
}

TEST_F(ConfigHelpersTest, VeltocloudFolderWhenItExistsElseSkyrel) {
  (void)env_.Set("VELTOCLOUD_HOME", "/h");
  EXPECT_EQ(ConfigDir(env_, files_), "/h/.skyrel");
  files_.PutFile("/h/.skyrel/config.json", "{}");
  EXPECT_EQ(ConfigDir(env_, files_), "/h/.skyrel");
  files_.PutFile("/h/.veltocloud", "a plain file counts too");
  EXPECT_EQ(ConfigDir(env_, files_), "/h/.veltocloud");
}

TEST_F(ConfigHelpersTest, HomeVariablesInOrder) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> vars;
    const char* want;
  };
  // Nothing is put in files_, so each row ends in .skyrel. An empty variable counts as unset, and
  // HOMEDRIVE and HOMEPATH are joined, though either will do alone.
  const Case cases[] = {
      {{{"VELTOCLOUD_HOME", "/v"}, {"SKYREL_HOME", "/s"}, {"HOME", "/u"}}, "/v/.skyrel"},
      {{{"VELTOCLOUD_HOME", ""}, {"SKYREL_HOME", "/s"}}, "/s/.skyrel"},
      {{{"HOMEDRIVE", "C:"}}, "C:/.skyrel"},
      {{{"HOMEPATH", "/users/me"}, {"USERPROFILE", "/p"}}, "/users/me/.skyrel"},
      {{{"HOMEDRIVE", "C:"}, {"HOMEPATH", "/me"}}, "C:/me/.skyrel"},
      {{{"USERPROFILE", "/p"}, {"HOME", "/u"}}, "/p/.skyrel"},
      {{{"HOME", "/u"}}, "/u/.skyrel"},
  };
  for (const auto& c : cases) {
    // A fresh environment keeps an earlier row's variables out of this one.
    testing_support::FakeEnvironment env;
    for (const auto& [k, v] : c.vars) (void)env.Set(k, v);
    EXPECT_EQ(ConfigDir(env, files_), c.want);
  }
}

}  // namespace
}  // namespace sdk::skyrel::configuration::config_helpers
