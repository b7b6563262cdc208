#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/host_files.hpp"
#include "support/program.hpp"
#include "support/real_files.hpp"

namespace {

using testing_support::FileMode;
using testing_support::ReadTextFile;

TEST(HostConfigurationTest, ACommandRunCreatesTheMissingHostFileForTheOwnerOnly) {
  testing_support::ProgramHome home;
  home.Run({"instance-list"});
  const std::string file = home.config_dir() + "/config.json";
  EXPECT_EQ(FileMode(home.config_dir()), 0700u);
  EXPECT_EQ(FileMode(file), 0600u);
  const std::string content = ReadTextFile(file);
  EXPECT_EQ(content.rfind("{\n  \"APIEndpoint\": \"\",\n", 0), 0u) << content;
  EXPECT_NE(content.find("\n  \"PluginRepos\": null,\n"), std::string::npos) << content;
  EXPECT_EQ(content.back(), '}');
}

TEST(HostConfigurationTest, AnUnreadableHostFileStopsTheRunAndIsLeftAsItWas) {
  testing_support::ProgramHome home;
  const std::string file = home.config_dir() + "/config.json";
  for (const char* content : {"{\"Locale\": ", "{\"HTTPTimeout\": \"30\"}"}) {
    ASSERT_TRUE(testing_support::WriteHostConfig(home.config_dir(), content));
    const testing_support::ProgramResult run = home.Run({"instance-list"});
    EXPECT_EQ(run.status, 2) << content;
    EXPECT_EQ(run.out, "") << content;
    EXPECT_EQ(run.err.rfind("configuration error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(ReadTextFile(file), content);
  }
}

// A file that cannot be read for any reason but its absence is a load
// failure: the run stops and the file, here a link that names itself, stays.
TEST(HostConfigurationTest, AConfigurationFileThatIsALinkLoopStopsTheRunAndStays) {
  struct Case {
    const char* file;  // below the configuration folder
    const char* stop;  // what the message starts with
  };
  const Case cases[] = {
      {"config.json", "configuration error: "},
      {"plugins/wexor-iaas/config.json", ""},
  };
  for (const Case& c : cases) {
    testing_support::ProgramHome home;
    ASSERT_TRUE(testing_support::WriteHostConfiguration(home.config_dir(), {}));
    const std::string file = home.config_dir() + "/" + c.file;
    std::filesystem::remove(file);
    ASSERT_EQ(::symlink("config.json", file.c_str()), 0);
    const testing_support::ProgramResult run = home.Run({"instances"});
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err,
              std::string(c.stop) + "open " + file + ": too many levels of symbolic links\n");
    EXPECT_TRUE(std::filesystem::is_symlink(file)) << c.file;
  }
}

}  // namespace
