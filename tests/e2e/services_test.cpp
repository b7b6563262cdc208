// Listing and targeting service instances with the built program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/real_files.hpp"
#include "support/service_commands.hpp"

namespace {

using testing_support::JsonReply;
using testing_support::ProgramResult;

constexpr char kTarget[] =
    "crn:v1:velto:public:wexor-iaas:us-south:a/5a1e0c2d9b:7f00aa11-2b3c-4d5e-8f90-a1b2c3d4e5f6::";

// Nothing targeted yet.
class ServiceCommandsTest : public testing_support::ServiceCommandsTest {
 protected:
  ServiceCommandsTest() { session_.service_crn = ""; }

  std::string Store() const {
    return testing_support::ReadTextFile(home_.config_dir() + "/plugins/wexor-iaas/config.json");
  }
};

TEST_F(ServiceCommandsTest, TargetStoresTheCrnThatTheNextCommandsSend) {
  const ProgramResult run = Run({"service-target", kTarget});
  EXPECT_EQ(run.out, std::string("Targeting service ") + kTarget + "...\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(Store(), ::testing::HasSubstr(std::string("\"ServiceCRN\": \"") + kTarget + "\""));

  service_.Expect("GET",
                  "/wcloud/v1/cloud-instances/7f00aa11-2b3c-4d5e-8f90-a1b2c3d4e5f6/"
                  "wvm-instances",
                  JsonReply(200, R"({"wvmInstances": []})"));
  EXPECT_EQ(Run({"instances"}).status, 0);
  ASSERT_EQ(service_.requests().size(), 1u);
  EXPECT_EQ(service_.requests()[0].Header("CRN"), kTarget);
}

TEST_F(ServiceCommandsTest, TargetKeepsTheOldTargetWhenTheNewOneIsNoCrn) {
  ASSERT_EQ(Run({"service-target", kTarget}).status, 0);
  const std::string before = Store();
  const ProgramResult run = Run({"service-target", "wexor-iaas"});
  EXPECT_EQ(run.out, "Targeting service wexor-iaas...\nFAILED\nwexor-iaas is not a valid CRN\n\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Store(), before);
  const ProgramResult none = Run({"service-target"});
  EXPECT_EQ(none.out, "FAILED\nService ID is required\n\n");
  EXPECT_EQ(none.status, 1);
}

TEST_F(ServiceCommandsTest, ListRunsWithoutATargetAndReportsAPlatformItCannotReach) {
  const ProgramResult run = Run({"service-list"});
  EXPECT_THAT(run.out, ::testing::StartsWith("Listing services under account Sample Account as "
                                             "user user@example.com in region us-south...\n"
                                             "FAILED\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Run({"service-list", "--json"}).out.rfind("FAILED\n", 0), 0u);
  EXPECT_TRUE(service_.requests().empty());
}

}  // namespace
