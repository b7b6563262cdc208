// What the service sends reaches a terminal only as visible text: control
// characters in table cells and message values are shown, not obeyed. Pipes
// and files receive the bytes as they came.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "support/pty.hpp"
#include "support/service_commands.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::ErrorReply;
using testing_support::JsonReply;

constexpr char kInstanceList[] =
    "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b/wvm-instances";

// A title change, a carriage return and an eight-bit "cursor home", as JSON
// escapes and as the bytes they stand for.
constexpr char kHostileJson[] = R"(web\u001b]0;pwned\u0007\r\u009bH)";
constexpr char kHostileBytes[] = "web\x1b]0;pwned\x07\r\xc2\x9bH";
constexpr char kShown[] = R"(web\u001b]0;pwned\u0007\u000d\u009bH)";

// Points the descriptor at /dev/null.
bool ToNull(int fd) {
  const int null = open("/dev/null", O_WRONLY);
  return null >= 0 && dup2(null, fd) == fd;
}

class TerminalOutputTest : public testing_support::ServiceCommandsTest {
 protected:
  // What the run shows on a terminal, colours on as a terminal has them.
  // With `stdout_on_terminal` false, standard output goes to /dev/null and
  // only standard input and error are the terminal. `in_child`, run in the
  // child before the program starts, may move its streams and add to its
  // environment; false ends the child.
  std::string OnTerminal(
      const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
      bool stdout_on_terminal = true,
      const std::function<bool(std::map<std::string, std::string>&)>& in_child = {}) {
    env.emplace("WCLOUD_LOCAL", "1");
    env.emplace("HTTPS_PROXY", "http://127.0.0.1:9");
    testing_support::PtyProcess child([&] {
      if (!stdout_on_terminal && !ToNull(STDOUT_FILENO)) return 125;
      if (in_child && !in_child(env)) return 125;
      home_.Exec(args, env);
    });
    child.Wait();
    return child.Shown();
  }
};

TEST_F(TerminalOutputTest, ControlCharactersFromTheServiceAreShownNotObeyed) {
  struct Case {
    const char* where;
    std::vector<std::string> args;
    testing_support::ServiceReply reply;
    std::string shown;  // a part of what the terminal shows
  };
  const Case cases[] = {
      {"a table cell",
       {"instances"},
       JsonReply(200, std::string(R"({"wvmInstances": [{"wvmInstanceID": "i-1", "serverName": ")") +
                          kHostileJson + R"(", "href": "/h/i-1"}]})"),
       std::string("\x1b[36;1mi-1\x1b[0m   ") + kShown + "   /h/i-1   \n"},
      {"a failure message", {"instances"}, ErrorReply(500, kHostileJson), kShown},
  };
  for (const Case& c : cases) {
    service_.Expect("GET", kInstanceList, c.reply);
    const std::string shown = OnTerminal(c.args);
    EXPECT_THAT(shown, HasSubstr(c.shown)) << c.where;
    EXPECT_THAT(shown, Not(HasSubstr("\x1b]"))) << c.where;
    EXPECT_THAT(shown, Not(HasSubstr("\x07"))) << c.where;

    service_.Expect("GET", kInstanceList, c.reply);
    const testing_support::ProgramResult piped = Run(c.args);
    EXPECT_THAT(piped.out, HasSubstr(kHostileBytes)) << c.where;
  }
}

// --json on a terminal writes DEL and the C1 controls (U+009B starts a
// control sequence) as escapes, the same JSON; into a pipe the service's
// bytes come out as they came.
TEST_F(TerminalOutputTest, JSONOnATerminalEscapesDELAndC1Controls) {
  const testing_support::ServiceReply reply = JsonReply(
      200, R"({"wvmInstances": [{"wvmInstanceID": "i-1", "serverName": "web\u007f\u009bH"}]})");
  const auto listing = [](std::string_view server_name) {
    return "{\n    \"Payload\": {\n        \"wvmInstances\": [\n            {\n"
           "                \"addresses\": null,\n"
           "                \"creationDate\": \"0001-01-01T00:00:00.000Z\",\n"
           "                \"href\": null,\n                \"imageID\": null,\n"
           "                \"networks\": null,\n                \"wvmInstanceID\": \"i-1\",\n"
           "                \"serverName\": \"" +
           std::string(server_name) +
           "\",\n                \"status\": null,\n"
           "                \"updatedDate\": \"0001-01-01T00:00:00.000Z\"\n"
           "            }\n        ]\n    }\n}\n";
  };
  service_.Expect("GET", kInstanceList, reply);
  EXPECT_EQ(OnTerminal({"instances", "--json"}), listing(R"(web\u007f\u009bH)"));
  service_.Expect("GET", kInstanceList, reply);
  const testing_support::ProgramResult piped = Run({"instances", "--json"});
  EXPECT_EQ(piped.out, listing("web\x7f\xc2\x9bH"));
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.status, 0);
}

// A trace shows the service's control characters where it goes to a
// terminal, on standard error or by a path that opens one, whatever standard
// output is; a trace to a file or a pipe keeps the bytes as they came.
TEST_F(TerminalOutputTest, ATraceOnATerminalShowsControlCharactersNotObeyed) {
  const testing_support::ServiceReply hostile{
      500, std::string("gateway ") + kHostileBytes + " down", {{"Content-Type", "text/plain"}}};
  const std::string shown = std::string("gateway ") + kShown + " down";
  const auto expect_shown = [&](const std::string& screen, std::string_view shape) {
    EXPECT_THAT(screen, HasSubstr("RESPONSE:")) << shape;
    EXPECT_THAT(screen, HasSubstr(shown)) << shape;
    EXPECT_THAT(screen, Not(HasSubstr("\x1b]"))) << shape;
    EXPECT_THAT(screen, Not(HasSubstr("\x07"))) << shape;
  };
  for (const bool stdout_on_terminal : {true, false}) {
    service_.Expect("GET", kInstanceList, hostile);
    expect_shown(OnTerminal({"instances"}, {{"VELTOCLOUD_TRACE", "true"}}, stdout_on_terminal),
                 stdout_on_terminal ? "true" : "true, standard output elsewhere");
  }

  // The decision follows the file that the path opens, not standard error.
  const struct {
    const char* shape;
    std::function<std::string()> path;
    int elsewhere;  // a standard stream on /dev/null, or -1
  } terminal_paths[] = {
      {"/dev/pts/N", [] { return std::string(ttyname(STDIN_FILENO)); }, -1},
      {"/dev/pts/N, standard error elsewhere", [] { return std::string(ttyname(STDIN_FILENO)); },
       STDERR_FILENO},
      {"/dev/stderr on the terminal", [] { return std::string("/dev/stderr"); }, STDOUT_FILENO},
      {"/dev/tty, the controlling terminal, standard error elsewhere",
       [] { return std::string("/dev/tty"); }, STDERR_FILENO},
  };
  for (const auto& c : terminal_paths) {
    service_.Expect("GET", kInstanceList, hostile);
    expect_shown(OnTerminal({"instances"}, {}, true,
                            [&](std::map<std::string, std::string>& env) {
                              env["VELTOCLOUD_TRACE"] = c.path();
                              return c.elsewhere < 0 || ToNull(c.elsewhere);
                            }),
                 c.shape);
  }

  const std::string file = home_.home() + "/trace.log";
  service_.Expect("GET", kInstanceList, hostile);
  OnTerminal({"instances"}, {{"VELTOCLOUD_TRACE", file}});
  std::ostringstream traced;
  traced << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_THAT(traced.str(), HasSubstr(kHostileBytes));

  service_.Expect("GET", kInstanceList, hostile);
  const testing_support::ProgramResult piped = home_.Run(
      {"instances"},
      {{"WCLOUD_LOCAL", "1"}, {"HTTPS_PROXY", "http://127.0.0.1:9"}, {"VELTOCLOUD_TRACE", "true"}});
  EXPECT_THAT(piped.err, HasSubstr("RESPONSE:"));
  EXPECT_THAT(piped.err, HasSubstr(kHostileBytes));
}

}  // namespace
