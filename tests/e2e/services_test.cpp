// Listing and targeting service instances with the built program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "support/fake_service_samples.hpp"
#include "support/host_files.hpp"
#include "support/real_files.hpp"
#include "support/service_commands.hpp"

namespace {

using ::testing::HasSubstr;
using testing_support::FileMode;
using testing_support::JsonReply;
using testing_support::kSampleServiceCRN;
using testing_support::ProgramResult;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr char kTarget[] =
    "crn:v1:velto:public:wexor-iaas:us-south:a/5a1e0c2d9b:7f00aa11-2b3c-4d5e-8f90-a1b2c3d4e5f6::";

// Nothing targeted yet.
class ServiceCommandsTest : public testing_support::ServiceCommandsTest {
 protected:
  ServiceCommandsTest() { session_.service_crn = ""; }

  std::string Store() const {
    return testing_support::ReadTextFile(home_.config_dir() + "/plugins/wexor-iaas/config.json");
  }

  // A command run now asks for kTarget's instance and sends kTarget.
  void ExpectTheNextCommandSendsTheTarget() {
    service_.Expect("GET",
                    "/wcloud/v1/cloud-instances/7f00aa11-2b3c-4d5e-8f90-a1b2c3d4e5f6/"
                    "wvm-instances",
                    JsonReply(200, R"({"wvmInstances": []})"));
    EXPECT_EQ(Run({"instances"}).status, 0);
    ASSERT_EQ(service_.requests().size(), 1u);
    EXPECT_EQ(service_.requests()[0].Header("CRN"), kTarget);
  }
};

TEST_F(ServiceCommandsTest, TargetStoresTheCrnThatTheNextCommandsSend) {
  const ProgramResult run = Run({"service-target", kTarget});
  EXPECT_EQ(run.out, std::string("Targeting service ") + kTarget + "...\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(Store(), ::testing::HasSubstr(std::string("\"ServiceCRN\": \"") + kTarget + "\""));

  ExpectTheNextCommandSendsTheTarget();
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

// The plugins folder a link to another folder, the store in it a relative
// link that leaves that folder: the target goes into the store the next run
// reads, and the file that the path would name with its ".." taken away
// without following the links stays as it was.
TEST_F(ServiceCommandsTest, TargetThroughLinksReplacesTheStoreTheNextRunReads) {
  namespace fs = std::filesystem;
  const std::string elsewhere = home_.home() + "/elsewhere";
  const std::string store = elsewhere + "/store/wexor.json";
  const std::string unrelated = home_.config_dir() + "/store/wexor.json";
  fs::create_directories(elsewhere + "/plugins/wexor-iaas");
  fs::create_directories(elsewhere + "/store");
  fs::create_directories(home_.config_dir() + "/store");
  ASSERT_TRUE(WriteTextFile(store, std::string(R"({"ServiceCRN": ")") + kSampleServiceCRN + "\"}"));
  ASSERT_TRUE(WriteTextFile(unrelated, "not the store"));
  fs::permissions(unrelated, fs::perms(0644));
  fs::create_directory_symlink(elsewhere + "/plugins", home_.config_dir() + "/plugins");
  fs::create_symlink("../../store/wexor.json", elsewhere + "/plugins/wexor-iaas/config.json");

  const ProgramResult run = Run({"service-target", kTarget});
  EXPECT_EQ(run.out, std::string("Targeting service ") + kTarget + "...\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(ReadTextFile(store), HasSubstr(std::string("\"ServiceCRN\": \"") + kTarget + "\""));
  EXPECT_EQ(ReadTextFile(unrelated), "not the store");
  EXPECT_EQ(FileMode(unrelated), 0644u);
  EXPECT_TRUE(fs::is_symlink(home_.config_dir() + "/plugins"));
  EXPECT_TRUE(fs::is_symlink(elsewhere + "/plugins/wexor-iaas/config.json"));

  ExpectTheNextCommandSendsTheTarget();
}

// A store that the new target would take past the 16 MiB that a load reads
// is not written: the old target stays, and so does the file.
TEST_F(ServiceCommandsTest, TargetThatWouldMakeTheStoreTooLargeToReadKeepsTheOldOne) {
  const std::string head = "{\n  \"Padding\": \"";
  const std::string tail = std::string("\",\n  \"ServiceCRN\": \"") + kSampleServiceCRN + "\"\n}";
  const std::string full =
      head + std::string((size_t{16} << 20) - head.size() - tail.size(), 'x') + tail;
  ASSERT_TRUE(testing_support::WritePluginStore(home_.config_dir(), full));
  // The same instance with a resource: a longer CRN.
  const std::string longer = std::string(kTarget, std::size(kTarget) - 2) + "volume:v-1";

  const ProgramResult run = Run({"service-target", longer});
  EXPECT_EQ(run.out, "Targeting service " + longer + "...\nFAILED\nError setting ServiceCRN\n\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Store() == full) << "the store changed";
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(home_.config_dir() + "/plugins/wexor-iaas"),
                    std::filesystem::directory_iterator()),
      1);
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
