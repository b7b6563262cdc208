// The program against the fake service with its sample data, as the README
// shows it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_service.hpp"
#include "support/fake_service_samples.hpp"
#include "support/host_files.hpp"
#include "support/program.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::ProgramResult;

TEST(SampleServiceTest, ListShowCreateAndDeleteAnInstance) {
  testing_support::ProgramHome home;
  ASSERT_TRUE(testing_support::WriteHostConfiguration(home.config_dir(), {}));
  testing_support::FakeService service(testing_support::FakeService::kLocalPort);
  ASSERT_TRUE(service.listening());
  testing_support::ServeSampleData(service);
  auto run = [&](const std::vector<std::string>& args) {
    const ProgramResult result = home.Run(args, {{"WCLOUD_LOCAL", "1"}});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  };

  EXPECT_THAT(run({"instances"}), HasSubstr("\ninst-0002   db-1    /wcloud/v1/cloud-instances/"));
  EXPECT_THAT(run({"instance", "db-1"}),
              HasSubstr("\nFault Message    No valid host was found.   \n"));
  EXPECT_THAT(
      run({"instance-create", "demo", "--image", "img-orvos-72", "--memory", "4", "--networks",
           "net-public-1", "--processors", "1", "--processor-type", "shared"}),
      HasSubstr("\nInstance demo created.\n"));
  EXPECT_THAT(run({"instance", "demo"}), HasSubstr("\nStatus           BUILD   \n"));
  EXPECT_EQ(run({"instance-delete", "demo"}),
            "Deleting instance demo under account Sample Account as user user@example.com...\n"
            "OK\nInstance demo is deleted.\n");
  EXPECT_THAT(run({"instances"}), Not(HasSubstr("demo")));
}

}  // namespace
