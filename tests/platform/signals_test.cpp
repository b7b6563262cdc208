#include "platform/signals.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/child.hpp"

namespace platform {
namespace {

// A cleanup that tells the test it ran: one word down a pipe.
struct Note {
  int fd;
  const char* word;
};

void Write(const void* data) {
  const auto* note = static_cast<const Note*>(data);
  (void)!::write(note->fd, note->word, 1);
}

void Nothing(const void*) {}

TEST(SignalGuardTest, CleansUpInnermostFirstThenEndsAsTheGuardsSay) {
  // What the process made of the signal; kOneShotRan: a handler of three
  // arguments that runs once (SA_SIGINFO | SA_RESETHAND), run before the guards.
  enum Before { kDefault, kIgnored, kHandled, kOneShotRan };
  struct Case {
    const char* name;
    Before before;
    int inner_exit_status;      // -1: by the signal
    int want_status;            // how the child ended
    const char* want_cleanups;  // "h": the process's handler ran
  };
  const Case cases[] = {
      {"by the signal", kDefault, -1, 128 + SIGTERM, "io"},
      {"with a status", kDefault, 3, 3, "i"},
      {"ignored stays ignored", kIgnored, -1, 0, ""},
      {"a status takes an ignored signal over", kIgnored, 3, 3, "i"},
      {"a handler of the process's own keeps the signal", kHandled, -1, 0, "h"},
      {"a status takes a handled signal over", kHandled, 3, 3, "i"},
      {"the default again after a one-shot handler", kOneShotRan, -1, 128 + SIGTERM, "hio"},
  };
  static int handler_fd;
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    handler_fd = fds[1];
    const int status = testing_support::RunInChild([&] {
      ::close(fds[0]);
      // As the case says, whatever the test program inherited.
      ::signal(SIGTERM, c.before == kIgnored ? SIG_IGN : SIG_DFL);
      if (c.before == kHandled) ::signal(SIGTERM, [](int) { (void)!::write(handler_fd, "h", 1); });
      if (c.before == kOneShotRan) {
        struct sigaction once {};
        once.sa_flags = SA_SIGINFO | SA_RESETHAND;
        once.sa_sigaction = [](int, siginfo_t*, void*) { (void)!::write(handler_fd, "h", 1); };
        ::sigaction(SIGTERM, &once, nullptr);
        ::raise(SIGTERM);
      }
      const Note outer_note{fds[1], "o"}, inner_note{fds[1], "i"};
      const SignalGuard outer({SIGTERM, SIGINT}, &Write, &outer_note);
      const std::optional<int> inner_status =
          c.inner_exit_status < 0 ? std::nullopt : std::optional<int>(c.inner_exit_status);
      const SignalGuard inner({SIGTERM}, &Write, &inner_note, inner_status);
      ::raise(SIGTERM);
      return 0;
    });
    ::close(fds[1]);
    std::string cleanups;
    char c_read;
    while (::read(fds[0], &c_read, 1) == 1) cleanups += c_read;
    ::close(fds[0]);
    EXPECT_EQ(status, c.want_status) << c.name;
    EXPECT_EQ(cleanups, c.want_cleanups) << c.name;
  }
}

TEST(SignalGuardTest, AnEndedGuardLeavesTheSignalAsItWas) {
  const int status = testing_support::RunInChild([] {
    ::signal(SIGHUP, SIG_IGN);
    { const SignalGuard guard({SIGHUP}, &Nothing, nullptr, 2); }
    ::raise(SIGHUP);
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace platform
