#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>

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

}  // namespace
}  // namespace platform
