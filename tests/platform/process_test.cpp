#include "platform/process.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host.hpp"
#include "support/child.hpp"
#include "support/failing_allocations.hpp"
#include "support/fake_host.hpp"

namespace platform {
namespace {

using testing_support::FakeHost;

// Whatever wrote to standard output, a write that failed ends the run as
// failed, and says why unless the reader has gone.
TEST(FinishRunTest, AFailedWriteToStandardOutputFailsTheRun) {
  struct Case {
    int failure;  // the write's error number; 0: no failure
    int status;   // what the run ended with
    int want_status;
    const char* want_err;
  };
  const Case cases[] = {
      {0, 0, 0, ""},
      {ENOSPC, 0, 1, "write error: no space left on device\n"},
      {EPIPE, 0, 1, ""},
      {EBADF, 1, 1, "write error: bad file descriptor\n"},
      {ENOSPC, 2, 2, "write error: no space left on device\n"},
  };
  for (const Case& c : cases) {
    FakeHost fake;
    if (c.failure) fake.out.FailWrites(c.failure);
    EXPECT_EQ(FinishRun(fake.host,
                        [&](const Host& host) {
                          (void)host.out->Write("table line\n");
                          (void)host.out->Write("another\n");
                          return c.status;
                        }),
              c.want_status)
        << c.failure;
    EXPECT_EQ(fake.err.text(), c.want_err) << c.failure;
  }
}

// A stop deep in the run ends it with its status after its message; a write
// that failed before still fails the run.
TEST(FinishRunTest, AStopEndsTheRunWithItsStatus) {
  struct Case {
    int failure;
    int want_status;
    const char* want_err;
  };
  const Case cases[] = {
      {0, 2, "configuration error: broken\n"},
      {ENOSPC, 2, "configuration error: broken\nwrite error: no space left on device\n"},
  };
  for (const Case& c : cases) {
    FakeHost fake;
    if (c.failure) fake.out.FailWrites(c.failure);
    bool went_on = false;
    EXPECT_EQ(FinishRun(fake.host,
                        [&](const Host& host) {
                          (void)host.out->Write("line\n");
                          Stop("configuration error: broken");
                          went_on = true;
                          return 0;
                        }),
              c.want_status);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(fake.err.text(), c.want_err) << c.failure;
  }
}

// Memory that runs out ends the run as a failure that says so, whatever
// step of the run it comes in; what was written before stays written.
TEST(FinishRunTest, MemoryThatRunsOutEndsTheRunWithStatus1) {
  FakeHost fake;
  EXPECT_EQ(FinishRun(fake.host,
                      [&](const Host& host) -> int {
                        (void)host.out->Write("Listing instances...\n");
                        throw std::bad_alloc();
                      }),
            1);
  EXPECT_EQ(fake.out.text(), "Listing instances...\n");
  EXPECT_EQ(fake.err.text(), "out of memory\n");

  // A string that no memory holds, in a later step of a run.
  FakeHost later;
  const testing_support::FailingAllocations full_heap(size_t{1} << 20);
  EXPECT_EQ(FinishRun(later.host,
                      [&](const Host& host) {
                        (void)host.out->Write("OK\n");
                        std::string table(size_t{2} << 20, ' ');
                        (void)host.out->Write(table);
                        return 0;
                      }),
            1);
  EXPECT_EQ(full_heap.failed(), 1);
  EXPECT_EQ(later.out.text(), "OK\n");
  EXPECT_EQ(later.err.text(), "out of memory\n");

  // A lack of memory that notes what it cost says so on the same line; a
  // note too long for its room is cut, so said.
  const std::string keys(300, 'k');
  const struct {
    std::string note;
    std::string err;
  } noted[] = {
      {"(not saved: IAMToken, IAMRefreshToken)",
       "out of memory (not saved: IAMToken, IAMRefreshToken)\n"},
      {"", "out of memory\n"},
      {keys, "out of memory " + keys.substr(0, 253) + "...\n"},
  };
  for (const auto& c : noted) {
    FakeHost fake_noted;
    EXPECT_EQ(FinishRun(fake_noted.host, [&](const Host&) -> int { throw OutOfMemory(c.note); }),
              1);
    EXPECT_EQ(fake_noted.err.text(), c.err);
  }
}

// A standard output that fails with an error of its own, not a failed
// write's.
class RefusingStream : public OutputStream {
 public:
  base::Error Write(std::string_view) override { return refusal_; }

 private:
  base::Error refusal_ = base::Error::New("the stream was closed by its owner");
};

// What is said once a run is over needs no memory: with every allocation
// failing from the run's last step on, the run still ends with its status
// and its last line (a stop's message, "out of memory", a failed write's
// cause; "out of memory" where the cause is a text to be made), on a
// standard error that is a real descriptor. A standard error that fails
// then is left untold.
TEST(FinishRunTest, TheRunsLastWordsNeedNoMemory) {
  enum class End { kReturn, kStop, kOutOfMemory, kNotedOutOfMemory };
  enum class Out { kTakes, kFull, kRefuses };
  const struct {
    const char* shape;
    End end;
    Out out;
    bool err_full;
    int status;
    const char* err;
  } cases[] = {
      {"a stop", End::kStop, Out::kTakes, false, 2, "configuration error: broken\n"},
      {"a stop after a failed write", End::kStop, Out::kFull, false, 2,
       "configuration error: broken\nwrite error: no space left on device\n"},
      {"memory that ran out", End::kOutOfMemory, Out::kTakes, false, 1, "out of memory\n"},
      {"memory that ran out, noted", End::kNotedOutOfMemory, Out::kTakes, false, 1,
       "out of memory (not saved: IAMToken)\n"},
      {"a failed write", End::kReturn, Out::kFull, false, 1,
       "write error: no space left on device\n"},
      {"a stream's own failure", End::kReturn, Out::kRefuses, false, 1, "out of memory\n"},
      {"a stop, standard error full", End::kStop, Out::kTakes, true, 2, ""},
      {"memory, standard error full", End::kOutOfMemory, Out::kTakes, true, 1, ""},
      {"a failed write, standard error full", End::kReturn, Out::kFull, true, 1, ""},
  };
  for (const auto& c : cases) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    FdOutputStream err(c.err_full ? full : ends[1]);
    RefusingStream refusing;
    FakeHost fake;
    fake.host.err = &err;
    if (c.out == Out::kFull) fake.out.FailWrites(ENOSPC);
    if (c.out == Out::kRefuses) fake.host.out = &refusing;
    Stopped stop{"configuration error: broken", 2};
    int status = -1;
    {
      std::optional<testing_support::FailingAllocations> failing;
      status = FinishRun(fake.host, [&](const Host& host) {
        (void)host.out->Write("listing\n");
        // What is thrown is made in the C++ library's own room; the stop's
        // message moves.
        failing.emplace(1, testing_support::FailingAllocations::From::kThatOneOn);
        if (c.end == End::kStop) throw std::move(stop);
        if (c.end == End::kOutOfMemory) throw std::bad_alloc();
        if (c.end == End::kNotedOutOfMemory) throw OutOfMemory("(not saved: IAMToken)");
        return 0;
      });
    }
    ::close(ends[1]);
    ::close(full);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    ::close(ends[0]);
    EXPECT_EQ(status, c.status) << c.shape;
    EXPECT_EQ(said, c.err) << c.shape;
  }
}

// The run meets the host it was given, every member but standard output as
// it was, and standard output writing through to the given one.
TEST(FinishRunTest, TheRunHasTheHostItWasGiven) {
  FakeHost fake;
  fake.host.stdout_is_terminal = true;
  EXPECT_EQ(FinishRun(fake.host,
                      [&](const Host& host) {
                        EXPECT_EQ(host.environment, &fake.env);
                        EXPECT_EQ(host.files, &fake.files);
                        EXPECT_EQ(host.err, &fake.err);
                        EXPECT_EQ(host.in, &fake.in);
                        EXPECT_TRUE(host.stdout_is_terminal);
                        EXPECT_EQ(host.transports({}), fake.round_trip);
                        (void)host.out->Write("to the run's host\n");
                        Stop("stopped", 4);
                        return 0;
                      }),
            4);
  EXPECT_EQ(fake.out.text(), "to the run's host\n");
  EXPECT_EQ(fake.err.text(), "stopped\n");
}

// A run that has said all it had to ends the process with its own status,
// whatever exit work the libraries it loaded have left: here a handler that
// stands for a TLS library's thread-local data finding no memory, which
// glibc ends with 127. Each ending is a child's.
TEST(EndProcessTest, TheProcessEndsWithTheRunsStatusWithoutTheLibrariesExitWork) {
  for (const int status : {0, 1, 2}) {
    EXPECT_EQ(testing_support::RunInChild([&]() -> int {
                std::atexit([] { ::_exit(127); });
                EndProcess(status);
              }),
              status);
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Where a leaked allocation's address is kept, then lost.
void* volatile leaked_on_purpose = nullptr;

// The checked builds' leak check, which would have run at exit, still ends
// a process that leaked as failed. The leak is made on a thread that has
// ended, so that no stack the check reads still holds its address.
TEST(EndProcessTest, TheCheckedBuildsStillFindLeaks) {
  const char* options = std::getenv("ASAN_OPTIONS");
  if (options && std::string_view(options).find("detect_leaks=0") != std::string_view::npos) {
    GTEST_SKIP() << "leaks are not looked for";
  }
  const testing_support::ChildOutput ended =
      testing_support::RunInChildWithPipes([](int, int err) -> int {
        ::dup2(err, STDERR_FILENO);  // where the check reports
        std::thread([] {
          leaked_on_purpose = new char[64];
          leaked_on_purpose = nullptr;
        }).join();
        EndProcess(0);
      });
  EXPECT_NE(ended.status, 0);
  EXPECT_THAT(ended.err, testing::HasSubstr("LeakSanitizer: detected memory leaks"));
}
#endif

// A standard descriptor closed at start-up is held open on /dev/null, so a
// file the program opens next never takes its number; a standard output
// found closed fails every write as a closed descriptor does. Each case runs
// in a child, whose descriptors it may close.
TEST(StandardDescriptorsTest, ClosedOnesAreHeldAndAClosedOutputFailsItsWrites) {
  const std::vector<int> cases[] = {{}, {0}, {1}, {2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    const int status = testing_support::RunInChild([&] {
      for (const int fd : closed) ::close(fd);
      if (OpenClosedStandardDescriptors()) return 10;
      for (const int fd : {0, 1, 2}) {
        if (::fcntl(fd, F_GETFD) < 0) return 11;
      }
      const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (next <= STDERR_FILENO) return 12;
      ::close(next);
      if (std::ranges::find(closed, STDOUT_FILENO) == closed.end()) return 0;
      // The process's own host, as the program's entry takes it after this.
      const base::Error e = ProcessHost().out->Write("lost");
      return e.Text() == "write /dev/stdout: bad file descriptor" ? 0 : 13;
    });
    EXPECT_EQ(status, 0) << testing::PrintToString(closed);
  }
}

// A descriptor that someone sharing it made non-blocking, full: the write
// waits until the reader makes room and goes on, so every byte arrives. The
// reader starts only once the writer has filled the pipe and waits, or has
// given up.
TEST(FdOutputStreamTest, ANonBlockingPipeIsWaitedOnUntilItTakesEverything) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  const int probe = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 0);
  std::string data;
  for (int line = 0; data.size() < (size_t{1} << 20); ++line) {
    data += "line " + std::to_string(line) + "\n";
  }
  std::atomic<pid_t> writer_id = 0;
  base::Error written;
  std::thread writer([&] {
    writer_id = ::gettid();
    written = FdOutputStream(ends[1]).Write(data);
    ::close(ends[1]);
  });
  while (writer_id == 0) std::this_thread::yield();
  testing_support::AwaitFullPipeOrEnd(writer_id, probe);
  ::close(probe);
  std::string arrived;
  char buf[65536];
  for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;) arrived.append(buf, n);
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(written.Text(), "");
  EXPECT_TRUE(arrived == data) << arrived.size() << " of " << data.size() << " bytes";
}

}  // namespace
}  // namespace platform
