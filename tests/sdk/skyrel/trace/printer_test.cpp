#include "sdk/skyrel/trace/printer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "sdk/skyrel/terminal/color.hpp"
#include "support/colors.hpp"
#include "support/failing_allocations.hpp"
#include "support/fake_host.hpp"
#include "support/real_files.hpp"

namespace sdk::skyrel::trace {
namespace {

using testing_support::ReadTextFile;

// Standard streams in memory over the real files, which the trace file's
// tests examine.
class HostOnDisk : public testing_support::FakeHost {
 public:
  HostOnDisk() { host.files = &real_files; }
  platform::RealFileSystem real_files;
};

TEST(PrinterTest, LinesAreComposedAndEndWithOneLineFeed) {
  testing_support::FakeHost streams;
  std::shared_ptr<PrinterCloser> p = NewStdLogger(streams.err, false);
  p->Print({"a", 1, 2, "b", true});
  p->Print({});
  p->Print({"ends\n"});
  p->Println({"Instance CRN:", "crn:v1", 3});
  p->Printf("%s=%d", {"x", 5});
  EXPECT_EQ(streams.err.text(), "a1 2btrue\n\nends\nInstance CRN: crn:v1 3\nx=5\n");
  EXPECT_FALSE(p->Close());  // standard error stays open
  p->Println({"still open"});
  EXPECT_TRUE(streams.err.text().ends_with("still open\n"));
}

TEST(PrinterTest, SettingChoosesTheDestination) {
  testing_support::FakeHost streams;
  for (const char* off : {"", "false", "FALSE", "False"}) {
    EXPECT_TRUE(NewLogger(off, streams.host)->Discards()) << off;
  }
  for (const char* on : {"true", "TRUE", "True"}) {
    std::shared_ptr<Printer> p = NewLogger(on, streams.host);
    p->Println({on});
  }
  // A path names a file of the host's file system.
  streams.files.PutFile("/cfg/Trace.log", "before\n");
  NewLogger("/cfg/Trace.log", streams.host)->Println({"file"});
  EXPECT_EQ(streams.err.text(), "true\nTRUE\nTrue\n");
  EXPECT_EQ(streams.files.Content("/cfg/Trace.log"), "before\nfile\n");
}

TEST(PrinterTest, AFileIsAppendedToAndKeepsTheCaseOfItsPath) {
  HostOnDisk host;
  testing_support::TempDir dir;
  const std::string path = dir.File("Trace.LOG");
  {
    std::ofstream(path) << "earlier run\n";
    ::chmod(path.c_str(), 0644);
  }
  {
    std::shared_ptr<Printer> p = NewLogger(path, host.host);
    p->Println({"one"});
    NewLogger(path, host.host)->Println({"two"});
  }
  EXPECT_EQ(ReadTextFile(path), "earlier run\none\ntwo\n");
  EXPECT_FALSE(std::ifstream(dir.File("trace.log")).good());

  const std::string fresh = dir.File("New.log");
  std::shared_ptr<PrinterCloser> p = NewFileLogger(fresh, host.host);
  p->Print({"x"});
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(p->Close());
  EXPECT_TRUE(p->Close());  // closed once only
  EXPECT_EQ(ReadTextFile(fresh), "x\n");
}

TEST(PrinterTest, AFileThatCannotBeOpenedFallsBackToStandardError) {
  HostOnDisk streams;
  testing_support::TempDir dir;
  const std::string path = dir.File("missing/trace.log");
  std::shared_ptr<Printer> p = NewLogger(path, streams.host);
  p->Println({"REQUEST:"});
  EXPECT_EQ(streams.err.text(), "An error occurred when creating log file '" + path + "':\nopen " +
                                    path + ": no such file or directory\n\nREQUEST:\n");
}

// A reply with a title change, a carriage return, an eight-bit control
// sequence and DEL, and what a terminal is shown of it: \u and four
// hexadecimal digits, HTTP's line ends kept.
constexpr char kHostileReply[] =
    "HTTP/1.1 200 OK\r\nX: a\x1b]0;title\x07\r\xc2\x9b"
    "2J\x7f\r\n\r\n";
constexpr char kHostileReplyShown[] =
    "HTTP/1.1 200 OK\r\nX: a\\u001b]0;title\\u0007\\u000d\\u009b2J\\u007f\r\n\r\n";

// Where standard error is a terminal, the trace there shows control
// characters, keeping the colours it writes itself; a file keeps them all.
TEST(PrinterTest, ATraceOnATerminalShowsItsControlCharacters) {
  HostOnDisk streams;
  testing_support::TempDir dir;
  const std::string path = dir.File("trace.log");
  const std::string text = kHostileReply;
  const std::string shown = kHostileReplyShown;
  const struct {
    bool stderr_terminal;
    bool colours;
    std::string err;
  } cases[] = {
      {true, false, shown},
      {true, true, "\x1b[1mREQUEST:\x1b[0m " + shown},
      {false, false, text},
  };
  for (const auto& c : cases) {
    streams.host.stderr_is_terminal = c.stderr_terminal;
    testing_support::ScopedColors colours(c.colours);
    streams.err.Clear();
    const std::string heading = c.colours ? terminal::HeaderColor("REQUEST:") + " " : "";
    NewLogger("true", streams.host)->Print({heading + text});
    NewLogger(path, streams.host)->Print({heading + text});
    EXPECT_EQ(streams.err.text(), c.err) << c.stderr_terminal << c.colours;
  }
  EXPECT_EQ(ReadTextFile(path), text + "\x1b[1mREQUEST:\x1b[0m " + text + text);
}

// A trace file that is a terminal (/dev/tty, /dev/pts/N, /dev/stderr on
// one) is shown the control characters as the terminal trace is, whatever
// standard error is; a regular file gets them as they came.
TEST(PrinterTest, ATraceFileThatIsATerminalShowsItsControlCharacters) {
  const struct {
    const char* path;
    bool file_terminal;
    bool stderr_terminal;
    std::string written;
  } cases[] = {
      {"/dev/tty", true, false, kHostileReplyShown},
      {"/dev/pts/3", true, false, kHostileReplyShown},
      {"/dev/stderr", true, true, kHostileReplyShown},
      {"/cfg/trace.log", false, false, kHostileReply},
      {"/cfg/trace.log", false, true, kHostileReply},
  };
  for (const auto& c : cases) {
    testing_support::FakeHost streams;
    streams.host.stderr_is_terminal = c.stderr_terminal;
    if (c.file_terminal) {
      streams.files.MakeTerminal(c.path);
    } else {
      streams.files.PutFile(c.path, "");
    }
    NewLogger(c.path, streams.host)->Print({kHostileReply});
    std::shared_ptr<PrinterCloser> direct = NewFileLogger(c.path, streams.host);
    direct->Print({kHostileReply});
    EXPECT_FALSE(direct->Close()) << c.path;
    EXPECT_EQ(streams.files.Content(c.path), c.written + c.written) << c.path;
    EXPECT_EQ(streams.err.text(), "") << c.path;
  }
}

TEST(PrinterTest, ActiveTraceLoggerDiscardsUntilSet) {
  testing_support::FakeHost streams;
  EXPECT_TRUE(ActiveTraceLogger().Discards());
  ActiveTraceLogger().Println({"lost"});
  SetActiveTraceLogger(NewLogger("true", streams.host));
  ActiveTraceLogger().Println({"kept"});
  SetActiveTraceLogger(nullptr);
  ActiveTraceLogger().Println({"lost"});
  EXPECT_EQ(streams.err.text(), "kept\n");
}

// Going back to discarding, as a run's end does, takes no memory, nor does a
// trace that is off: a run can end its trace, a file's included, while
// every allocation fails.
TEST(PrinterTest, DiscardingAgainTakesNoMemory) {
  HostOnDisk host;
  testing_support::TempDir dir;
  SetActiveTraceLogger(NewLogger(dir.File("trace.log"), host.host));
  ActiveTraceLogger().Println({"kept"});
  bool thrown = false;
  bool discards = false;
  bool off_discards = false;
  int failed = -1;
  {
    using testing_support::FailingAllocations;
    const FailingAllocations failing(1, FailingAllocations::From::kThatOneOn);
    try {
      SetActiveTraceLogger(nullptr);
      discards = ActiveTraceLogger().Discards();
      off_discards = NewLogger("false", host.host)->Discards();
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    failed = failing.failed();
  }
  EXPECT_FALSE(thrown);
  EXPECT_TRUE(discards);
  EXPECT_TRUE(off_discards);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadTextFile(dir.File("trace.log")), "kept\n");
}

}  // namespace
}  // namespace sdk::skyrel::trace
