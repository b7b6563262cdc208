#pragma once

// Work done in a child process, for what a test must not do to itself:
// giving up root, or being ended by a signal.

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

namespace testing_support {

// Forks; the child runs `body` and ends with the status it returns (124 when
// it throws). Gives the child's exit status, or 128 plus the signal that
// ended it.
inline int RunInChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int status = 124;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// The user and group "nobody": someone other than the root user the tests
// run as.
inline constexpr unsigned kOtherUser = 65534;

// Gives up root for the user and group `id` in the calling process. False
// when that cannot be done (a user namespace that maps root alone).
inline bool BecomeUser(unsigned id) {
  const gid_t group = id;
  return ::setgroups(1, &group) == 0 && ::setgid(id) == 0 && ::setuid(id) == 0;
}

// Waits until the process or thread `id` has ended, or sleeps while the
// pipe whose write end is `write_end` takes nothing more: what a reader
// that starts late finds. A writer that sleeps before the pipe is full (on
// the network) is not waited for.
inline void AwaitFullPipeOrEnd(pid_t id, int write_end) {
  const std::string stat = "/proc/" + std::to_string(id) + "/stat";
  while (true) {
    std::string line;
    std::getline(std::ifstream(stat), line);
    // The state follows the name, which is in parentheses and may hold any.
    const size_t name_end = line.rfind(')');
    const char state = name_end + 2 < line.size() ? line[name_end + 2] : 'X';
    if (state == 'Z' || state == 'X') return;
    pollfd full{write_end, POLLOUT, 0};
    if (state == 'S' && ::poll(&full, 1, 0) == 0) return;
    ::poll(nullptr, 0, 1);
  }
}

}  // namespace testing_support
