#pragma once

// Work done in a child process, for what a test must not do to itself:
// giving up root, being ended by a signal, being many processes at once.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

// What a child wrote on two pipes, and how it ended: its exit status, or
// 128 plus the signal that ended it; -1 when it could not be started.
struct ChildOutput {
  std::string out;
  std::string err;
  int status = -1;
};

// Forks; the child runs `body` with the write ends of two pipes, as the
// program's entry runs: an exception that leaves `body` ends the child by
// std::terminate. It ends with the status `body` returns.
inline ChildOutput RunInChildWithPipes(const std::function<int(int out, int err)>& body) {
  ChildOutput result;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::close(err[0]);
    ::_exit([&]() noexcept { return body(out[1], err[1]); }());
  }
  ::close(out[1]);
  ::close(err[1]);
  // Both drained together, so that a full pipe blocks neither side.
  pollfd ends[] = {{pid < 0 ? -1 : out[0], POLLIN, 0}, {pid < 0 ? -1 : err[0], POLLIN, 0}};
  while (ends[0].fd >= 0 || ends[1].fd >= 0) {
    if (::poll(ends, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(ends[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ends[i].fd = -1;
      }
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  if (pid < 0) return result;
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return result;
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return result;
}

// Forks `count` children that start together, once all are made; child `i`
// runs `body(i)` and ends with the status it returns (124 when it throws).
// Gives how many ended otherwise than with status 0.
inline int RunInChildrenAtOnce(int count, const std::function<int(int)>& body) {
  int go[2];
  if (::pipe(go) != 0) return count;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) break;
    if (pid == 0) {
      ::close(go[1]);
      char byte;
      (void)!::read(go[0], &byte, 1);  // every child starts once the pipe closes
      int status = 124;
      try {
        status = body(i);
      } catch (...) {
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  int failed = count - static_cast<int>(children.size());
  for (const pid_t pid : children) {
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    failed += WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0 ? 0 : 1;
  }
  return failed;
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
