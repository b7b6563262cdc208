#include "platform/process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "support/child.hpp"
#include "support/fakes.hpp"

namespace platform {
namespace {

using testing_support::CapturedStandardStreams;
using testing_support::ExitStatusOf;

// Whatever wrote to standard output, a write that failed ends the run as
// failed, and says why unless the reader has gone.
TEST(ExitTest, AFailedWriteToStandardOutputFailsTheRun) {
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
    CapturedStandardStreams streams;
    if (c.failure) streams.out.FailWrites(c.failure);
    (void)Stdout().Write("table line\n");
    (void)Stdout().Write("another\n");
    EXPECT_EQ(ExitStatusOf([&] { Exit(c.status); }), c.want_status) << c.failure;
    EXPECT_EQ(streams.err.text(), c.want_err) << c.failure;
  }
}

TEST(ExitTest, InstallingStreamsForgetsAnEarlierFailure) {
  {
    CapturedStandardStreams streams;
    streams.out.FailWrites(ENOSPC);
    (void)Stdout().Write("lost\n");
  }
  CapturedStandardStreams streams;
  EXPECT_EQ(ExitStatusOf([] { Exit(0); }), 0);
  EXPECT_EQ(streams.err.text(), "");
}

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
      const base::Error e = Stdout().Write("lost");
      return e.Text() == "write /dev/stdout: bad file descriptor" ? 0 : 13;
    });
    EXPECT_EQ(status, 0) << testing::PrintToString(closed);
  }
}

}  // namespace
}  // namespace platform
