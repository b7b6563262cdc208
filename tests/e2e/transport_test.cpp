// The built program in its local mode against a raw loopback server on the
// local-mode port: replies the fake service cannot send.

#include <gtest/gtest.h>

#include "support/fake_service.hpp"
#include "support/http_servers.hpp"
#include "support/service_commands.hpp"

namespace {

using testing_support::Failed;
using testing_support::ProgramResult;
using testing_support::Progress;
using testing_support::RawHttpServer;

class RawServiceTest : public ::testing::Test {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) {
    return home_.Run(args, {{"WCLOUD_LOCAL", "1"}});
  }

  testing_support::ProgramHome home_;
};

constexpr int kLocalPort = testing_support::FakeService::kLocalPort;

std::string Answer(std::string_view status_line) {
  return RawHttpServer::Reply(status_line, "{}", "Content-Type: application/json\r\n");
}

// A status that is not three digits is a malformed reply: a 500 whose digits
// would sum round to 200 never reads as a deletion done.
TEST_F(RawServiceTest, AStatusThatIsNotThreeDigitsFailsTheCommand) {
  ASSERT_TRUE(testing_support::WriteHostConfiguration(home_.config_dir(), {}));
  for (const char* status_line :
       {"HTTP/1.1 500X3636900040 Internal Server Error", "HTTP/1.1 200X9999999999999 OK",
        "HTTP/1.1 2000 OK", "HTTP/1.1 -200 OK"}) {
    RawHttpServer server([&](const std::string&) { return Answer(status_line); }, kLocalPort);
    const ProgramResult run = Run({"instance-delete", "x"});
    EXPECT_EQ(run.out, Progress("Deleting instance x") +
                           Failed("DELETE request to localhost failed: malformed reply"))
        << status_line;
    EXPECT_EQ(run.err, "") << status_line;
    EXPECT_EQ(run.status, 1) << status_line;
  }
}

}  // namespace
