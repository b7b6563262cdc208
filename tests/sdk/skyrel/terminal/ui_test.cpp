/*
 * Drives the message, table and question functions of a UI against in-memory streams and compares
 * the exact bytes that reach each one. The first group builds the UI from three separate streams.
 * The last group mostly goes through a fake host, which also supplies the terminal flags and the
 * character set. Colours are a setting outside the UI, so tests whose output depends on them pin
 * it with a scoped object before writing. Captured text accumulates until cleared, so an expected
 * string covers every call since the last clear.
 */
#include "sdk/skyrel/terminal/ui.hpp"

#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "sdk/i18n/translate.hpp"
#include "support/colors.hpp"
#include "support/fake_host.hpp"
#include "support/input.hpp"

namespace sdk::skyrel::terminal {
namespace {

using testing_support::CapturedStream;
using testing_support::ScopedColors;
using testing_support::ScriptedInput;

// The UI writes to and reads from the three streams declared above it, so it must stay the last
// member: it is then built after them and destroyed before them.
class UITest : public ::testing::Test {
 protected:
  ScriptedInput in;
  CapturedStream out;
  CapturedStream err;
  std::unique_ptr<UI> ui = NewUI(in, out, err);
};

// Without values the text is printed as it stands, so a percent sign needs no doubling. With
// values it is a format: "%s is %d%%" with "disk" and 80 gives "disk is 80%".
TEST_F(UITest, SayFillsTheFormatOnlyWithValues) {
  ScopedColors off(false);
  ui->Say("50% done, %s");
  ui->Say("%d", {3});
  ui->Say("%s is %d%%", {"disk", 80});
  ui->Say("");
  ui->Say("%-4s|", {"ab"});
  EXPECT_EQ(out.text(), "50% done, %s\n3\ndisk is 80%\n\nab  |\n");
  EXPECT_EQ(err.text(), "");
}

// Unlike Say, a warning is a format even when no values are given, so "%%" comes out as a single
// percent sign. The colour codes close before the line feed.
TEST_F(UITest, WarnAlwaysFillsTheFormat) {
  {
    ScopedColors off(false);
    ui->Warn("%%");
    ui->Warn("%d%% left", {5});
    EXPECT_EQ(out.text(), "%\n5% left\n");
  }
  out.Clear();
  ScopedColors on(true);
  ui->Warn("%%");
  EXPECT_EQ(out.text(), "\x1b[35;1m%\x1b[0m\n");
  EXPECT_EQ(err.text(), "");
}

// Warn's line, byte for byte, on the error output alone.
TEST_F(UITest, WarnOnErrorOutputWritesWarnsLineOnTheErrorOutput) {
  // The value "disk 50%d" itself holds a verb. It must come out untouched, which shows that filled
  // text is not formatted a second time.
  const struct {
    bool colours;
    std::string line;
  } cases[] = {
      {false, "5% left of disk 50%d\n"},
      {true, "\x1b[35;1m5% left of disk 50%d\x1b[0m\n"},
  };
  for (const auto& c : cases) {
    ScopedColors colours(c.colours);
    out.Clear();
    err.Clear();
    ui->WarnOnErrorOutput("%d%% left of %s", {5, "disk 50%d"});
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), c.line);
    ui->Warn("%d%% left of %s", {5, "disk 50%d"});
    EXPECT_EQ(out.text(), c.line);
  }
}

// The values of a message may come from the service: on a terminal their
// control characters are shown; the format is the program's own. Each
// stream is a terminal or not on its own.
TEST_F(UITest, OnATerminalValuesShowTheirControlCharacters) {
  ScopedColors off(false);
  const struct {
    bool out_terminal;
    bool err_terminal;
    std::string want_out;
    std::string want_err;
  } cases[] = {
      {true, true, "a\\u001b]0;t\\u0007\tdone\nw\\u000d\n", "FAILED\nf\\u009b\n\ne\\u000d\n"},
      {true, false, "a\\u001b]0;t\\u0007\tdone\nw\\u000d\n", "FAILED\nf\x9b\n\ne\r\n"},
      {false, true, "a\x1b]0;t\x07\tdone\nw\r\n", "FAILED\nf\\u009b\n\ne\\u000d\n"},
      {false, false, "a\x1b]0;t\x07\tdone\nw\r\n", "FAILED\nf\x9b\n\ne\r\n"},
  };
  for (const auto& c : cases) {
    out.Clear();
    err.Clear();
    platform::ColorCapableWriter shown_out(out, c.out_terminal);
    platform::ColorCapableWriter shown_err(err, c.err_terminal);
    // The terminal flag sits in the wrappers, so each case needs new wrappers and a UI made over
    // them; the bytes still land in the fixture's streams.
    std::unique_ptr<UI> terminal_ui = NewUI(in, shown_out, shown_err);
    terminal_ui->Say("%s\tdone", {"a\x1b]0;t\x07"});
    terminal_ui->Warn("%s", {"w\r"});
    terminal_ui->Failed("%v", {"f\x9b"});
    terminal_ui->WarnOnErrorOutput("%s", {"e\r"});
    EXPECT_EQ(out.text(), c.want_out) << c.out_terminal << c.err_terminal;
    EXPECT_EQ(err.text(), c.want_err) << c.out_terminal << c.err_terminal;
  }
}

TEST_F(UITest, Ok) {
  {
    ScopedColors off(false);
    ui->Ok();
    EXPECT_EQ(out.text(), "OK\n");
  }
  out.Clear();
  ScopedColors on(true);
  ui->Ok();
  EXPECT_EQ(out.text(), "\x1b[32;1mOK\x1b[0m\n");
}

TEST_F(UITest, FailedWritesThreeLinesOnTheErrorOutput) {
  {
    ScopedColors off(false);
    // No values are given, so "100% full" is not read as a format.
    ui->Failed("disk 100% full");
    EXPECT_EQ(err.text(), "FAILED\ndisk 100% full\n\n");
  }
  err.Clear();
  ScopedColors on(true);
  ui->Failed("%s: %d", {"code", 7});
  // Only the word FAILED is coloured; the message stays plain and an empty line follows it.
  EXPECT_EQ(err.text(), "\x1b[31;1mFAILED\x1b[0m\ncode: 7\n\n");
  EXPECT_EQ(out.text(), "");
}

TEST_F(UITest, OkAndFailedAreTranslated) {
  // The translator is shared by the whole process, so it is reset once the calls are done, or
  // later tests would get bracketed words. The message "x" does not pass through it.
  sdk::i18n::SetSDKTranslate(
      [](std::string_view id, const base::TemplateValues&) { return "<" + std::string(id) + ">"; });
  ScopedColors off(false);
  ui->Ok();
  ui->Failed("x");
  sdk::i18n::SetSDKTranslate(nullptr);
  EXPECT_EQ(out.text(), "<OK>\n");
  EXPECT_EQ(err.text(), "<FAILED>\nx\n\n");
}

TEST_F(UITest, WriterIsTheOutputUnchanged) {
  ScopedColors on(true);
  // Comparing addresses proves that callers get the very stream the UI was given, so text written
  // there gains no colour and its percent signs and backslashes survive.
  EXPECT_EQ(&ui->Writer(), &out);
  (void)ui->Writer().Write("{\"a\": \"%d \\u001b\"}");
  EXPECT_EQ(out.text(), "{\"a\": \"%d \\u001b\"}");
}

TEST_F(UITest, TablesAndQuestionsUseTheUIsStreams) {
  ScopedColors off(false);
  // The answer has to be queued before Confirm reads it. It also appears in the expected output,
  // after the prompt.
  in.Add("yes\n");
  std::unique_ptr<Table> table = ui->Table({"A", "B"});
  table->Add({"1", "2"});
  table->Print();
  base::Result<bool> sure = ui->Confirm("Sure %s?", {"now"});
  EXPECT_TRUE(sure.value());
  EXPECT_EQ(out.text(), "A   B   \n1   2   \nSure now?> yes\n");
}

TEST(StdUITest, WritesToTheStandardStreamsAndReadsStandardInput) {
  ScopedColors off(false);
  testing_support::FakeHost streams;
  streams.in.Add("me\n");
  std::unique_ptr<UI> ui = NewStdUI(streams.host);
  ui->Say("hello");
  ui->Failed("bad");
  base::Result<std::string> name = ui->Ask("Name");
  EXPECT_EQ(name.value(), "me");
  EXPECT_EQ(streams.out.text(), "hello\nName> me\n");
  EXPECT_EQ(streams.err.text(), "FAILED\nbad\n\n");
}

// Whether each standard stream is a terminal, and the console's character
// set, are the host's: a table and a message on the terminal show what the
// service sent, a pipe gets it as it came.
TEST(StdUITest, TheHostSaysWhichStreamIsATerminal) {
  ScopedColors off(false);
  const struct {
    bool stdout_terminal;
    bool stderr_terminal;
    const char* lang;
    std::string want_out;
    std::string want_err;
  } cases[] = {
      {true, false, "", "A   B   \n\xc2\xb1   \\u001b   \n", "FAILED\nx\ry\n\n"},
      {false, true, "", "A   B   \n\xc2\xb1   \x1b   \n", "FAILED\nx\\u000dy\n\n"},
      {false, false, "ja_JP.eucJP", "A    B   \n\xc2\xb1   \x1b   \n", "FAILED\nx\ry\n\n"},
  };
  for (const auto& c : cases) {
    testing_support::FakeHost streams;
    streams.host.stdout_is_terminal = c.stdout_terminal;
    streams.host.stderr_is_terminal = c.stderr_terminal;
    (void)streams.env.Set("LANG", c.lang);
    // The flags and LANG are set before the UI is made, so they hold from its construction on.
    std::unique_ptr<UI> ui = NewStdUI(streams.host);
    std::unique_ptr<Table> table = ui->Table({"A", "B"});
    table->Add({"\xc2\xb1", "\x1b"});  // ±: two columns under an East Asian set
    table->Print();
    ui->Failed("%s", {"x\ry"});
    EXPECT_EQ(streams.out.text(), c.want_out) << c.stdout_terminal << c.lang;
    EXPECT_EQ(streams.err.text(), c.want_err) << c.stderr_terminal << c.lang;
  }
}

TEST(StdUITest, AWriteFailureIsNotReported) {
  ScopedColors off(false);
  ScriptedInput in;
  CapturedStream out;
  CapturedStream err;
  out.FailWrites();
  std::unique_ptr<UI> ui = NewUI(in, out, err);
  // The failed write to the output raises nothing here, and the error output goes on working.
  ui->Say("lost");
  ui->Failed("kept");
  EXPECT_EQ(err.text(), "FAILED\nkept\n\n");
}

}  // namespace
}  // namespace sdk::skyrel::terminal
