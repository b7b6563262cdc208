#include <gtest/gtest.h>

#include "support/program.hpp"

namespace {

constexpr char kMetadata[] =
    R"({"Name":"wexor-iaas","Aliases":null,"Version":{"Major":0,"Minor":1,"Build":9},)"
    R"("MinCliVersion":{"Major":0,"Minor":0,"Build":1},"Namespaces":[{"ParentName":"",)"
    R"("Name":"wx","Aliases":null,"Description":"Manage Velto Cloud Wexor Virtual Server )"
    R"(service"}],"Commands":[],"SDKVersion":{"Major":0,"Minor":2,"Build":0}})";

TEST(SendMetadataTest, PrintsOneJsonObjectWithoutLineEndAndCreatesNothing) {
  testing_support::ProgramHome home;
  const testing_support::ProgramResult run = home.Run({"SendMetadata"});
  EXPECT_EQ(run.out, kMetadata);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(home.Entries(), std::vector<std::string>{});
}

TEST(SendMetadataTest, HostSettingsInTheEnvironmentChangeNothing) {
  testing_support::ProgramHome home;
  const testing_support::ProgramResult run = home.Run(
      {"SendMetadata"},
      {{"VELTOCLOUD_TRACE", "true"}, {"LANG", "de_DE.UTF-8"}, {"VELTOCLOUD_COLOR", "true"}});
  EXPECT_EQ(run.out, kMetadata);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(SendMetadataTest, OtherSpellingsAndExtraArgumentsAreNoMetadataRequest) {
  const std::vector<std::vector<std::string>> cases = {
      {"sendmetadata"}, {"SENDMETADATA"}, {"SendMetadata", "extra"}, {}};
  for (const auto& args : cases) {
    testing_support::ProgramHome home;
    const testing_support::ProgramResult run = home.Run(args);
    EXPECT_EQ(run.out, "") << testing::PrintToString(args);
    EXPECT_NE(run.status, 0) << testing::PrintToString(args);
    EXPECT_NE(run.err, "") << testing::PrintToString(args);
  }
}

}  // namespace
