// The built program in its local mode against a raw loopback server on the
// local-mode port: replies the fake service cannot send, and requests under
// the host's HTTP timeout.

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
  // The host file of the samples' login with `members` added at its top.
  bool WriteHostFileWith(std::string_view members) {
    const std::string text = testing_support::HostConfigText({});
    return testing_support::WriteHostConfiguration(home_.config_dir(), {}) &&
           testing_support::WriteHostConfig(home_.config_dir(),
                                            "{\n  " + std::string(members) + "," + text.substr(1));
  }

  testing_support::ProgramHome home_;
};

constexpr int kLocalPort = testing_support::FakeService::kLocalPort;

std::string Answer(std::string_view status_line) {
  return RawHttpServer::Reply(status_line, "{}", "Content-Type: application/json\r\n");
}

// A malformed reply fails the command in those words: a status that is not
// three digits (a 500 whose digits would sum round to 200 never reads as a
// deletion done), a header block that starts with a continuation line, a
// chunked body whose trailer line reads as a status line.
TEST_F(RawServiceTest, AMalformedReplyFailsTheCommand) {
  ASSERT_TRUE(testing_support::WriteHostConfiguration(home_.config_dir(), {}));
  const std::string replies[] = {
      Answer("HTTP/1.1 500X3636900040 Internal Server Error"),
      Answer("HTTP/1.1 200X9999999999999 OK"),
      Answer("HTTP/1.1 2000 OK"),
      Answer("HTTP/1.1 -200 OK"),
      "HTTP/1.1 200 OK\r\n X-Folded: a\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nHTTP/1.1 200 OK\r\n\r\n",
  };
  for (const std::string& raw : replies) {
    RawHttpServer server([&](const testing_support::ServiceRequest&) { return raw; }, kLocalPort);
    const ProgramResult run = Run({"instance-delete", "x"});
    EXPECT_EQ(run.out, Progress("Deleting instance x") +
                           Failed("DELETE request to localhost failed: malformed reply"))
        << raw;
    EXPECT_EQ(run.err, "") << raw;
    EXPECT_EQ(run.status, 1) << raw;
  }
}

// A reply whose header block never ended is a failed request, never a
// deletion or an action done, nor an empty listing.
TEST_F(RawServiceTest, AReplyCutOffInItsHeadersFailsTheCommand) {
  ASSERT_TRUE(testing_support::WriteHostConfiguration(home_.config_dir(), {}));
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } commands[] = {
      {{"instance-delete", "inst-0001"},
       Progress("Deleting instance inst-0001") +
           Failed("DELETE request to localhost failed: reply ended early"),
       ""},
      {{"instance-stop", "inst-0001"},
       Progress("Performing action stop for instance inst-0001") +
           Failed("POST request to localhost failed: reply ended early"),
       ""},
      {{"instances"},
       Progress("Listing instances") + Failed("GET request to localhost failed: reply ended early"),
       ""},
      {{"volumes", "--json"},
       Failed("GET request to localhost failed: reply ended early"),
       Failed("Failed to list volumes.")},
  };
  for (const char* raw :
       {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Le", "HTTP/1.1 200 OK\r\n"}) {
    RawHttpServer server([&](const testing_support::ServiceRequest&) { return std::string(raw); },
                         kLocalPort, RawHttpServer::AfterReply::kClose);
    for (const auto& c : commands) {
      const ProgramResult run = Run(c.args);
      EXPECT_EQ(run.out, c.out) << c.args[0] << " " << raw;
      EXPECT_EQ(run.err, c.err) << c.args[0] << " " << raw;
      EXPECT_EQ(run.status, 1) << c.args[0] << " " << raw;
    }
  }
}

// A timeout longer than the clock can count lets the request run under its
// own limit. Texts the host file cannot hold as whole seconds stay what they
// were: a configuration error, and a negative one the default.
TEST_F(RawServiceTest, AHugeHostTimeoutStillLetsTheRequestThrough) {
  struct Case {
    const char* timeout;
    int status;
  };
  const Case cases[] = {
      {"9300000000", 0},
      {"10000000000", 0},
      {"9223372036854775807", 0},
      {"-1", 0},
      {"9223372036854775808", 2},
      {"1e10", 2},
      {"1e300", 2},
      {"1.7976931348623157e308", 2},
  };
  RawHttpServer server(
      [](const testing_support::ServiceRequest&) { return Answer("HTTP/1.1 200 OK"); }, kLocalPort);
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteHostFileWith(std::string("\"HTTPTimeout\": ") + c.timeout));
    const ProgramResult run = Run({"instance-delete", "x"});
    EXPECT_EQ(run.status, c.status) << c.timeout << "\n" << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out, Progress("Deleting instance x") + "OK\nInstance x is deleted.\n")
          << c.timeout;
      EXPECT_EQ(run.err, "") << c.timeout;
    } else {
      EXPECT_EQ(run.out, "") << c.timeout;
      EXPECT_EQ(run.err.rfind("configuration error: ", 0), 0u) << c.timeout << "\n" << run.err;
    }
  }
}

// A length that a reply announces costs no more than the first room, 64
// MiB, before its bytes come: a reply that announces 250 MiB and sends 19
// bytes is one that ended early, even where no allocation may take more
// than 65 MiB (AddressSanitizer's limit here, which would end the program at
// once were one asked for; a string of 64 MiB asks for one byte more).
TEST_F(RawServiceTest, AnAnnouncedLengthWithAShortBodyEndedEarly) {
  ASSERT_TRUE(testing_support::WriteHostConfiguration(home_.config_dir(), {}));
  RawHttpServer server(
      [](const testing_support::ServiceRequest&) {
        return std::string(
            "HTTP/1.1 200 OK\r\nContent-Length: 262144000\r\n\r\n{\"wvmInstances\": [1, 2]");
      },
      kLocalPort, RawHttpServer::AfterReply::kClose);
  const ProgramResult run = home_.Run(
      {"instances"},
      {{"WCLOUD_LOCAL", "1"},
       {"ASAN_OPTIONS",
        "detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:max_allocation_size_mb=65"}});
  EXPECT_EQ(run.out, Progress("Listing instances") +
                         Failed("GET request to localhost failed: reply ended early"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
