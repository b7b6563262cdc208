// Questions asked on a real pseudo-terminal: the child process runs the
// standard UI on its own host, whose standard streams are the terminal, and
// the test types as a user would.

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <string>

#include "platform/host.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "sdk/skyrel/terminal/ui.hpp"
#include "support/failing_allocations.hpp"
#include "support/fakes.hpp"
#include "support/pty.hpp"

namespace sdk::skyrel::terminal {
namespace {

using testing_support::PtyProcess;

TEST(PromptOnTerminalTest, AnEmptyAnswerKeepsTheDefault) {
  PtyProcess child([] {
    int32_t count = 5;
    base::Error err = NewStdUI(platform::ProcessHost())->Prompt("Count", nullptr).Resolve(&count);
    return err ? 100 : count;
  });
  ASSERT_TRUE(child.WaitFor("Count (5)> "));
  child.Type("\n");
  EXPECT_EQ(child.Wait(), 5);
  // The terminal echoed the line end; the question adds no echo of its own.
  EXPECT_EQ(child.Shown(), "Count (5)> \n");
}

TEST(PromptOnTerminalTest, ABadNumberIsAskedAgain) {
  PtyProcess child([] {
    testing_support::FakeEnvironment env;
    platform::Host host = platform::ProcessHost();  // the pseudo-terminal
    host.environment = &env;
    Init(host);  // colours on, for a terminal
    int32_t count = 0;
    base::Error err = NewStdUI(host)->Prompt("Count", nullptr).Resolve(&count);
    return err ? 100 : count;
  });
  const std::string question = "Count (0)\x1b[36;1m>\x1b[0m ";
  ASSERT_TRUE(child.WaitFor(question));
  child.Type("many\n");
  ASSERT_TRUE(child.WaitFor("\x1b[31;1mPlease enter a valid number.\x1b[0m\n" + question));
  child.Type("7\n");
  EXPECT_EQ(child.Wait(), 7);
  EXPECT_EQ(child.Shown(),
            question + "many\n\x1b[31;1mPlease enter a valid number.\x1b[0m\n" + question + "7\n");
}

TEST(PromptOnTerminalTest, AHiddenAnswerIsNotEchoedAndKeepsItsBlanks) {
  PtyProcess child([] {
    base::Result<std::string> r = NewStdUI(platform::ProcessHost())->AskForPassword("Password");
    return r.ok() && r.value() == " s3cret " ? 0 : 1;
  });
  ASSERT_TRUE(child.WaitFor("Password> "));
  ASSERT_TRUE(child.WaitForEcho(false));
  child.Type(" s3cret \n");
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(child.Shown(), "Password> \n");
  EXPECT_TRUE(child.EchoOn());
}

TEST(PromptOnTerminalTest, EndOfInputEndsAHiddenAnswer) {
  PtyProcess child([] {
    std::unique_ptr<UI> ui = NewStdUI(platform::ProcessHost());
    base::Result<std::string> partial = ui->AskForPassword("First");
    base::Result<std::string> none = ui->AskForPassword("Second");
    const bool ok = partial.ok() && partial.value() == "ab" &&
                    none.error().Text() == "Could not read from input: EOF";
    return ok ? 0 : 1;
  });
  ASSERT_TRUE(child.WaitFor("First> "));
  ASSERT_TRUE(child.WaitForEcho(false));
  child.Type("ab\x04\x04");  // Ctrl+D ends the partial line, then the input
  ASSERT_TRUE(child.WaitFor("Second> "));
  ASSERT_TRUE(child.WaitForEcho(false));
  child.Type("\x04");
  EXPECT_EQ(child.Wait(), 0);
}

// Memory that runs out as a long hidden answer grows gives the terminal its
// echo back on the way out.
TEST(PromptOnTerminalTest, MemoryThatRunsOutDuringAHiddenAnswerRestoresEcho) {
  PtyProcess child([] {
    std::unique_ptr<UI> ui = NewStdUI(platform::ProcessHost());
    const testing_support::FailingAllocations failing(100);  // only the answer grows so large
    try {
      (void)ui->AskForPassword("Password");
    } catch (const std::bad_alloc&) {
      return 3;
    }
    return 0;
  });
  ASSERT_TRUE(child.WaitFor("Password> "));
  ASSERT_TRUE(child.WaitForEcho(false));
  child.Type(std::string(80, 'x') + "\n");
  EXPECT_EQ(child.Wait(), 3);
  EXPECT_TRUE(child.EchoOn());
}

TEST(PromptOnTerminalTest, CtrlCDuringAHiddenAnswerRestoresEchoAndExitsWith2) {
  PtyProcess child([] {
    (void)NewStdUI(platform::ProcessHost())->AskForPassword("Password");
    return 0;
  });
  ASSERT_TRUE(child.WaitFor("Password> "));
  ASSERT_TRUE(child.WaitForEcho(false));
  child.Type("half");
  child.Type("\x03");
  EXPECT_EQ(child.Wait(), 2);
  EXPECT_TRUE(child.EchoOn());
  EXPECT_EQ(child.Shown(), "Password> ");
}

TEST(PromptOnTerminalTest, InterruptsWorkAsBeforeAfterAHiddenAnswer) {
  PtyProcess child([] {
    // Interrupts end the process, whatever the test program inherited (nohup).
    std::signal(SIGINT, SIG_DFL);
    std::unique_ptr<UI> ui = NewStdUI(platform::ProcessHost());
    (void)ui->AskForPassword("Password");
    (void)ui->Ask("Name");
    return 0;
  });
  ASSERT_TRUE(child.WaitFor("Password> "));
  ASSERT_TRUE(child.WaitForEcho(false));
  child.Type("pw\n");
  ASSERT_TRUE(child.WaitFor("Name> "));
  child.Type("\x03");
  EXPECT_EQ(child.Wait(), 128 + SIGINT);
}

}  // namespace
}  // namespace sdk::skyrel::terminal
