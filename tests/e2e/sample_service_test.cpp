// The program against the fake service with its sample data, as the README
// shows it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/pty.hpp"
#include "support/service_commands.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using SampleServiceTest = testing_support::SampleServiceTest;
using testing_support::Failed;
using testing_support::Progress;

// The steps build on one another: the service keeps demo between runs, so the create must come
// before the show and the delete, and the last listing proves it is gone. The line breaks at the
// start of the expected texts tie them to the start of an output line.
TEST_F(SampleServiceTest, ListShowCreateAndDeleteAnInstance) {
  EXPECT_THAT(Run({"instances"}), HasSubstr("\ninst-0002   db-1    /wcloud/v1/cloud-instances/"));
  EXPECT_THAT(Run({"instance", "db-1"}),
              HasSubstr("\nFault Message    No valid host was found.   \n"));
  EXPECT_THAT(
      Run({"instance-create", "demo", "--image", "img-orvos-72", "--memory", "4", "--networks",
           "net-public-1", "--processors", "1", "--processor-type", "shared"}),
      HasSubstr("\nInstance demo created.\n"));
  EXPECT_THAT(Run({"instance", "demo"}), HasSubstr("\nStatus           BUILD   \n"));
  EXPECT_EQ(Run({"instance-delete", "demo"}),
            "Deleting instance demo under account Sample Account as user user@example.com...\n"
            "OK\nInstance demo is deleted.\n");
  EXPECT_THAT(Run({"instances"}), Not(HasSubstr("demo")));
}

TEST_F(SampleServiceTest, ListCreateUpdateAndDeleteANetworkAndReportTheOwners) {
  EXPECT_THAT(Run({"networks"}), HasSubstr("\nnet-public-1    frontend   /wcloud/v1/"));
  EXPECT_THAT(Run({"networks", "--long"}),
              HasSubstr("[203.0.113.18   203.0.113.30   ]   203.0.113.17   9.9.9.9   \n"));
  EXPECT_THAT(Run({"network-create-private", "lab", "--cidr-block", "10.9.0.0/24", "--ip-range",
                   "10.9.0.10-10.9.0.99", "--dns-servers", "10.0.0.2"}),
              HasSubstr("\nNetwork lab created.\n"));
  // lab was created without naming a gateway, so the address shown here comes from the update.
  EXPECT_THAT(Run({"network-update", "lab", "--gateway", "10.9.0.1"}),
              HasSubstr("\nGateway      10.9.0.1   \n"));
  // The message repeats the argument as given, so a name stands after Network ID here.
  EXPECT_THAT(Run({"network-delete", "lab"}), HasSubstr("\nOK\nNetwork ID lab is deleted.\n"));
  EXPECT_THAT(Run({"networks"}), Not(HasSubstr("lab")));
  // A host without instances still gets its heading line, at the width of the headings.
  EXPECT_THAT(Run({"region-owner"}), HasSubstr("\nHostname   dal10-host-02   \n"
                                               "ID   Name   Email   IsZuzodiz   Kerrow IDs   \n"));
  EXPECT_THAT(Run({"host-owner", "dal10-host-01"}),
              HasSubstr("\ninst-0002   db-1    dba@example.com   true        K-2001, K-2002   \n"));
}

// The failure block is the command's output, on standard output; the
// heading before it goes to standard error, so a terminal, which shows both,
// shows two blocks, the heading's first.
TEST_F(SampleServiceTest, AFailureOnStandardOutputAndItsHeadingOnStandardError) {
  const std::string progress = Progress("Getting key nope");
  const std::string failure = Failed(
      "[GET /wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}][404] "
      "wcloudTenantsSshkeysGetNotFound  &{Code:404 Description:key nope not found Error:not "
      "found Message:key nope not found}");
  const std::string heading = Failed("Failed to get SSH key.");
  // Colour is off so that the same plain strings can be compared with the pipe and the terminal.
  const std::map<std::string, std::string> env = {{"WCLOUD_LOCAL", "1"},
                                                  {"VELTOCLOUD_COLOR", "false"}};
  // Run keeps the two streams apart, which shows what goes where: progress and failure on one, the
  // heading on the other.
  const testing_support::ProgramResult piped = home_.Run({"key", "nope"}, env);
  EXPECT_EQ(piped.out, progress + failure);
  EXPECT_EQ(piped.err, heading);
  EXPECT_EQ(piped.status, 1);

  // The lambda promises an int but has no return, so Exec must not come back. It captures by
  // reference, so home_ and env have to stay alive while it runs.
  testing_support::PtyProcess terminal([&]() -> int { home_.Exec({"key", "nope"}, env); });
  EXPECT_EQ(terminal.Wait(), 1);
  EXPECT_EQ(terminal.Shown(), progress + heading + failure);
}

}  // namespace
