#include "plugin/utils/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "models/open_stack.hpp"
#include "models/ssh_key.hpp"
#include "plugin/cli/app.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "support/colors.hpp"
#include "support/fakes.hpp"
#include "support/input.hpp"

namespace plugin::utils {
namespace {

using testing_support::CapturedStream;

class OutputTest : public ::testing::Test {
 protected:
  OutputTest() : ui_(sdk::skyrel::terminal::NewUI(in_, out_, err_)) {
    sdk::skyrel::trace::SetActiveTraceLogger(
        std::make_shared<sdk::skyrel::trace::LoggerImpl>(trace_));
  }
  ~OutputTest() override { sdk::skyrel::trace::SetActiveTraceLogger(nullptr); }

  static void ExpectExitStatusOne(const base::Error& e) {
    const cli::ExitError* exit = e.As<cli::ExitError>();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->status(), 1);
    EXPECT_EQ(exit->Text(), "");
  }

  testing_support::ScriptedInput in_;
  CapturedStream out_, err_, trace_;
  std::unique_ptr<UI> ui_;
};

TEST_F(OutputTest, FailWithErrorPrintsOnStandardOutputAndTraces) {
  testing_support::ScopedColors colors(true);
  ExpectExitStatusOne(FailWithError("Something 100% wrong", *ui_));
  EXPECT_EQ(out_.text(), "\x1b[31;1mFAILED\x1b[0m\nSomething 100% wrong\n\n");
  EXPECT_EQ(err_.text(), "");
  EXPECT_EQ(trace_.text(), "Failing with error:  Something 100% wrong\n");
}

// The failure's text may hold what the service sent: a terminal shows its
// control characters.
TEST_F(OutputTest, OnATerminalTheFailureShowsItsControlCharacters) {
  testing_support::ScopedTerminal terminal(true, true);
  ExpectExitStatusOne(FailWithError("[GET /x][500]  &{Message:bad\x1b[2J\r}", *ui_));
  EXPECT_EQ(out_.text(),
            "\x1b[31;1mFAILED\x1b[0m\n[GET /x][500]  &{Message:bad\\u001b[2J\\u000d}\n\n");
}

TEST_F(OutputTest, FailGotErrorTurnsAny401IntoTheReloginMessage) {
  struct Case {
    const char* error;
    const char* shown;
  };
  const char* relogin =
      "Failed to authenticate to Velto Cloud Wexor Infrastructure Service. Please try logging "
      "into the CLI again.";
  const Case cases[] = {
      {"[GET /x][401] unauthorized", relogin},
      {"[GET /x][404] notFound  &{Message:instance 4012 gone}", relogin},
      {"Error response from server. Status code: 500; message: boom",
       "Error response from server. Status code: 500; message: boom"},
  };
  for (const Case& c : cases) {
    out_.Clear();
    ExpectExitStatusOne(FailGotError(base::Error::New(c.error), *ui_));
    EXPECT_EQ(out_.text(), std::string("FAILED\n") + c.shown + "\n\n");
  }
}

TEST_F(OutputTest, WriteJSONTextAddsOneLineEnd) {
  for (const char* text : {"[]", "null\n", "{\n    \"a\": 1\n}"}) {
    out_.Clear();
    EXPECT_FALSE(WriteJSONText(std::string(text), *ui_));
    EXPECT_EQ(out_.text(), std::string(text).ends_with('\n') ? text : text + std::string("\n"));
  }
  out_.Clear();
  EXPECT_FALSE(WriteJSONText(std::string(), *ui_));
  EXPECT_EQ(out_.text(), "");
  EXPECT_EQ(trace_.text(), "");
}

TEST_F(OutputTest, WriteJSONTextFailuresEndWithStatusOne) {
  ExpectExitStatusOne(WriteJSONText(base::Error::New("json: unsupported value: NaN"), *ui_));
  EXPECT_EQ(trace_.text(), "Unable to unmarshal JSON response:\n json: unsupported value: NaN\n");
  EXPECT_EQ(out_.text(), "");

  trace_.Clear();
  out_.FailWrites();
  ExpectExitStatusOne(WriteJSONText(std::string("[]"), *ui_));
  EXPECT_NE(trace_.text().find("Unable to write to UI:\n "), std::string::npos) << trace_.text();
}

TEST_F(OutputTest, WriteJSONOfRecordsListsAndAbsentValues) {
  EXPECT_FALSE(WriteJSON(std::vector<models::SSHKey>{}, *ui_));
  EXPECT_FALSE(WriteJSON(std::optional<models::OpenStackInfo>{}, *ui_));
  models::SSHKey key;
  key.Name = "<a&b>";
  key.SSHKey = "ssh-rsa AAAA";
  EXPECT_FALSE(WriteJSON(std::vector<models::SSHKey>{key}, *ui_));
  EXPECT_EQ(out_.text(),
            "[]\nnull\n[\n    {\n        \"name\": \"\\u003ca\\u0026b\\u003e\",\n"
            "        \"sshKey\": \"ssh-rsa AAAA\"\n    }\n]\n");
}

TEST_F(OutputTest, WriteJSONToAClosedOutputEndsWithStatusOne) {
  const int fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  ::close(fd);
  platform::FdOutputStream closed(fd);
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in_, closed, err_);
  ExpectExitStatusOne(WriteJSON(std::vector<models::SSHKey>{}, *ui));
  EXPECT_EQ(trace_.text().rfind("Unable to write to UI:\n write ", 0), 0u) << trace_.text();
}

}  // namespace
}  // namespace plugin::utils
