/*
 * Runs the built program with its state prepared to stop at, or get past, the checks made before a
 * command, and compares the message, exit status and trace it leaves. The checks stand in a fixed
 * order: login, public cloud, a region set, region supported, region offered in the environment,
 * service target. Host and plugin files go into a new ProgramHome before the program starts, since
 * it reads its state from there. Reaching a later message therefore proves that the earlier checks
 * passed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "build_settings.hpp"
#include "support/fake_service.hpp"
#include "support/host_files.hpp"
#include "support/program.hpp"
#include "support/real_files.hpp"
#include "support/service_commands.hpp"

namespace {

using testing_support::Failed;
using testing_support::HostConfigText;
using testing_support::ProgramHome;
using testing_support::ProgramResult;
using testing_support::WriteHostConfig;
using testing_support::WriteHostConfiguration;
using testing_support::WritePluginStore;

const std::map<std::string, std::string> kEnv = {{"VELTOCLOUD_CLI", "veltocloud"},
                                                 {"WCLOUD_LOCAL", "1"}};

constexpr const char* kNoTarget =
    "A service target has not been set. Please specify your service target.\nUse 'veltocloud wx "
    "service-list' for a list of all services in the targeted region, and use 'veltocloud wx "
    "service-target' to target a specific service.";

const std::string kTargetedStore =
    std::string(R"({"ServiceCRN": ")") + testing_support::kSampleServiceCRN + "\"}";

TEST(PreChecksTest, EachCheckInItsOrderAndNothingIsSent) {
  struct Case {
    std::string host_config;
    std::string store;
    std::string message;
  };
  // Several rows leave later checks failing too, which fixes the order: the dedicated row also
  // lacks a region and a target, yet the cloud message alone appears. Public with a capital fails
  // as well, as the type is compared exactly.
  const Case cases[] = {
      {R"({"CloudType": "public", "Region": "us-south"})", kTargetedStore,
       "Not logged in. Use 'veltocloud login' to log in."},
      {HostConfigText({.cloud_type = "dedicated", .region = ""}), "{}",
       "The operation is only supported in Velto public cloud."},
      {HostConfigText({.cloud_type = "Public", .region = ""}), "{}",
       "The operation is only supported in Velto public cloud."},
      {HostConfigText({.region = ""}), "{}",
       "A region must be targeted.\nType 'veltocloud target' for details."},
      {HostConfigText({.region = "jp-tok"}), "{}",
       "The targeted region (jp-tok) is not supported. Please target a supported region "
       "(us-south, us-east, eu-de).\nType 'veltocloud target' for details."},
      {HostConfigText({.api_endpoint = "https://api.test.cloud.velto.example"}), "{}",
       std::string("The targeted region (us-south) is not supported in the ") +
           WEXOR_TEST_CLOUD_NAME +
           " environment. Please target a supported region (us-east, eu-de).\nType 'veltocloud "
           "target' for details."},
      {HostConfigText({}), "{}", kNoTarget},
      {HostConfigText({}), R"({"ServiceCRN": ""})", kNoTarget},
  };
  // With nothing scripted, any request the program sends fails the test.
  testing_support::FakeService service(testing_support::FakeService::kLocalPort);
  // Without the port, the empty request list at the end would prove nothing.
  ASSERT_TRUE(service.listening());
  for (const Case& c : cases) {
    ProgramHome home;
    ASSERT_TRUE(WriteHostConfig(home.config_dir(), c.host_config));
    ASSERT_TRUE(WritePluginStore(home.config_dir(), c.store));
    // The checks do not depend on the command: a listing and a creation must stop at the same
    // message.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"instances"}, {"volume-create", "NAME", "--size", "1"}}) {
      const ProgramResult run = home.Run(args, kEnv);
      EXPECT_EQ(run.out, Failed(c.message)) << c.host_config;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, 1);
    }
  }
  EXPECT_THAT(service.requests(), ::testing::IsEmpty());
}

TEST(PreChecksTest, RegionsAreFoundInsideTheListText) {
  // A region passes if its text occurs anywhere in the list of supported ones: us is found in
  // us-south, and "us-east, eu" runs across a comma. The missing target is the last check, so its
  // message shows that the region was accepted.
  for (const char* region : {"us", "east", "eu-de", "us-east, eu"}) {
    for (const char* endpoint : {"https://cloud.velto.example", "https://api.stage1.example"}) {
      ProgramHome home;
      ASSERT_TRUE(WriteHostConfiguration(
          home.config_dir(), {.api_endpoint = endpoint, .region = region, .service_crn = ""}));
      const ProgramResult run = home.Run({"instances"}, kEnv);
      EXPECT_EQ(run.out, Failed(kNoTarget)) << region << " " << endpoint;
    }
  }
}

TEST(PreChecksTest, ThreeCommandsNeedNoServiceTarget) {
  for (const char* command : {"service-list", "service-target", "storage-types"}) {
    ProgramHome home;
    ASSERT_TRUE(WriteHostConfiguration(home.config_dir(), {.service_crn = ""}));
    // service-list goes on to the platform hosts: through a proxy that
    // refuses every connection, so the test stays on the machine.
    std::map<std::string, std::string> env = kEnv;
    env["HTTPS_PROXY"] = "http://127.0.0.1:9";
    const ProgramResult run = home.Run({command, "X"}, env);
    // What follows the checks may still fail here, so the test asks just for the absence of this
    // one message.
    EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("A service target has not been set")))
        << command;
  }
}

TEST(PreChecksTest, AFailedCheckIsTracedWhereTheTraceSettingSays) {
  ProgramHome home;
  std::map<std::string, std::string> env = kEnv;
  env["VELTOCLOUD_TRACE"] = "true";
  // The new home has no host file, so the login check fails; the value true sends the trace to
  // standard error.
  ProgramResult run = home.Run({"instances"}, env);
  EXPECT_EQ(run.err, "Failing with error:  Not logged in. Use 'veltocloud login' to log in.\n");

  const std::string file = home.home() + "/trace.log";
  WriteHostConfig(home.config_dir(), R"({"Trace": ")" + file + R"("})");
  // kEnv again, without the trace variable: this time the setting comes from the host file, and a
  // path there keeps standard error empty.
  run = home.Run({"instances"}, kEnv);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing_support::ReadTextFile(file),
            "Failing with error:  Not logged in. Use 'veltocloud login' to log in.\n");
}

TEST(PreChecksTest, MessagesInTheHostLocale) {
  ProgramHome home;
  // The file holds a locale but no login, so the first check fails and both the heading and the
  // message come out translated.
  WriteHostConfig(home.config_dir(), R"({"Locale": "de_DE"})");
  const ProgramResult run = home.Run({"instances"}, kEnv);
  EXPECT_EQ(run.out,
            "FEHLGESCHLAGEN\nNicht angemeldet. Melden Sie sich mit 'veltocloud login' an.\n\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
