#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "support/program.hpp"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(HostConfigurationTest, ACommandRunCreatesTheMissingHostFileForTheOwnerOnly) {
  testing_support::ProgramHome home;
  home.Run({"instance-list"});
  const std::string file = home.config_dir() + "/config.json";
  EXPECT_EQ(Mode(home.config_dir()), 0700u);
  EXPECT_EQ(Mode(file), 0600u);
  const std::string content = ReadFile(file);
  EXPECT_EQ(content.rfind("{\n  \"APIEndpoint\": \"\",\n", 0), 0u) << content;
  EXPECT_NE(content.find("\n  \"PluginRepos\": null,\n"), std::string::npos) << content;
  EXPECT_EQ(content.back(), '}');
}

TEST(HostConfigurationTest, AnUnreadableHostFileStopsTheRunAndIsLeftAsItWas) {
  testing_support::ProgramHome home;
  ASSERT_EQ(mkdir(home.config_dir().c_str(), 0700), 0);
  const std::string file = home.config_dir() + "/config.json";
  for (const char* content : {"{\"Locale\": ", "{\"HTTPTimeout\": \"30\"}"}) {
    WriteFile(file, content);
    const testing_support::ProgramResult run = home.Run({"instance-list"});
    EXPECT_EQ(run.status, 2) << content;
    EXPECT_EQ(run.out, "") << content;
    EXPECT_EQ(run.err.rfind("configuration error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(ReadFile(file), content);
  }
}

}  // namespace
