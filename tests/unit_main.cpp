// The unit test program's entry: GoogleMock's, once every signal that the
// program inherited ignored has its default disposition again and none is
// blocked.

#include <gmock/gmock.h>
#include <signal.h>

namespace {

// A supervisor may start the program with signals ignored (nohup, a runner
// that ignores SIGCHLD), and exec keeps them ignored: with SIGCHLD ignored
// the children of death tests and RunInChild are reaped unseen and cannot be
// waited for, and with INT, TERM, QUIT or HUP ignored a child that a test
// ends with a signal goes on. Tests that want a signal ignored or blocked
// say so themselves; a handler is never inherited.
void DefaultSignalDispositions() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_UNBLOCK, &all, nullptr);
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction now {};
    if (sigaction(number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) {
      ::signal(number, SIG_DFL);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  DefaultSignalDispositions();
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
