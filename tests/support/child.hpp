#pragma once

// Work done in a child process, for what a test must not do to itself:
// giving up root, or being ended by a signal.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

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

// Gives up root for the user and group `id` in the calling process. False
// when that cannot be done (a user namespace that maps root alone).
inline bool BecomeUser(unsigned id) {
  const gid_t group = id;
  return ::setgroups(1, &group) == 0 && ::setgid(id) == 0 && ::setuid(id) == 0;
}

}  // namespace testing_support
