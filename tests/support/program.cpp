/*
 * Starts the built program in a child process and collects what it prints and how it ended. Launch
 * turns arguments and environment into the pointer arrays that execve takes; Run makes the pipes,
 * forks, and lets the child connect its standard streams before it calls Launch::Exec. The parent
 * serves the pipes in one poll loop until both outputs have ended, and only then waits for the
 * child. ProgramHome::Exec uses the same Launch without fork or pipes.
 */
#include "support/program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/child.hpp"

namespace testing_support {
namespace {

// The message is built from errno, so the check must directly follow the system call it reports
// on.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed: " + std::strerror(errno));
}

// The map keeps one value per name and later assignments win: first HOME and PATH, then the
// sanitizer settings, then `extra`. An `extra` of {"PATH", "/x"} thus gives the single entry
// "PATH=/x".
std::vector<std::string> Environment(const std::string& home,
                                     const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> env{{"HOME", home}, {"PATH", "/usr/bin:/bin"}};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  for (const auto& [name, value] : extra) env[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the strings of `texts`, which must neither change nor go away while they
// are used. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// The program's command line and environment, made before a fork so that
// the child only has to start it.
class Launch {
 public:
  Launch(const std::string& home, const std::vector<std::string>& args,
         const std::map<std::string, std::string>& env)
      : home_(home), env_texts_(Environment(home, env)) {
    argv_texts_.push_back(WEXOR_PROGRAM);
    argv_texts_.insert(argv_texts_.end(), args.begin(), args.end());
    argv_ = Pointers(argv_texts_);
    envp_ = Pointers(env_texts_);
  }
  // A copy's argv_ and envp_ would still point into the strings of the object it was copied from.
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  // Comes back in no case: when execve fails, the child ends with 127, the status a shell gives
  // for a command it cannot find. _exit leaves out the exit handlers and stream flushing that
  // belong to the test process.
  [[noreturn]] void Exec() {
    ::chdir(home_.c_str());
    ::execve(argv_[0], argv_.data(), envp_.data());
    ::_exit(127);
  }

 private:
  std::string home_;
  std::vector<std::string> argv_texts_;
  std::vector<std::string> env_texts_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// The descriptor the program's standard output is made of, instead of the
// test's pipe; -1 for the pipe.
int OutputDescriptor(ProgramHome::Output output) {
  switch (output) {
    case ProgramHome::Output::kPipe:
    case ProgramHome::Output::kLateNonBlockingPipe:
      return -1;
    case ProgramHome::Output::kFullDevice:
      return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    case ProgramHome::Output::kClosedPipe: {
      int ends[2];
      // With the read end closed at once, the program's first write to this pipe finds no reader.
      Check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
      ::close(ends[0]);
      return ends[1];
    }
  }
  return -1;
}

}  // namespace

void ProgramHome::Exec(const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env) const {
  Launch(home(), args, env).Exec();
}

ProgramResult ProgramHome::Run(const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env,
                               std::string_view input, Output output,
                               const std::vector<int>& closed) const {
  Launch launch(home(), args, env);
  const int output_fd = OutputDescriptor(output);
  const bool late = output == Output::kLateNonBlockingPipe;
  // OutputDescriptor gives -1 both for "use the pipe" and for a failed open, so the chosen output
  // decides which of the two it was.
  Check(output == Output::kPipe || late || output_fd >= 0, "open");

  // A program that exits without reading its input must not kill the test.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);

  int in[2], out[2], err[2];
  Check(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0,
        "pipe2");
  // The flag belongs to the pipe's write end, which the program shares.
  Check(!late || ::fcntl(out[1], F_SETFL, O_NONBLOCK) == 0, "fcntl");
  // A duplicate shares the pipe's flags, so the parent can still look at the write end after
  // closing out[1]. It has to be closed before the poll loop, or reading out[0] would never reach
  // the end.
  const int probe = late ? ::fcntl(out[1], F_DUPFD_CLOEXEC, 0) : -1;
  const pid_t pid = ::fork();
  Check(pid >= 0, "fork");
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(output_fd >= 0 ? output_fd : out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // Comes after the dup2 calls, which would open these numbers again. The copies made by dup2
    // are not close-on-exec, while the pipe ends themselves are and vanish at execve.
    for (const int fd : closed) ::close(fd);
    launch.Exec();
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // As long as the parent held a write end, the matching read would wait for more instead of
  // reporting the end.
  if (output_fd >= 0) ::close(output_fd);
  if (late) {
    AwaitFullPipeOrEnd(pid, probe);
    ::close(probe);
  }

  // Feeding the input and draining both outputs together keeps a full pipe
  // from blocking either side.
  ProgramResult result;
  size_t written = 0;
  int to_child = in[1];
  // Closing now lets the program read end-of-file at once; poll passes over an entry whose
  // descriptor is -1.
  if (input.empty()) {
    ::close(to_child);
    to_child = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::vector<pollfd> fds{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
  bool killed = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The kill is sent once, and the loop goes on, so output written before it is still collected.
    if (left.count() <= 0 && !killed) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    // Waiting at least 100 ms keeps the time-out from turning negative, which would mean waiting
    // for ever, and the loop from spinning after the deadline. With 30 ms left, the kill may come
    // some 70 ms late.
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(left.count(), 100))) <
        0) {
      Check(errno == EINTR, "poll");
      continue;
    }
    for (size_t i = 0; i < 2; ++i) {
      // A hang-up can arrive while data is still in the pipe, so it only leads to a read; the
      // stream counts as finished when read gives 0 or a real error.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[8192];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(fds[2].fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 || written == input.size()) {
        ::close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  // Still open when the program ended its outputs without taking all of its input.
  if (fds[2].fd >= 0) ::close(fds[2].fd);

  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) Check(errno == EINTR, "waitpid");
  // A run killed at the deadline gives 128 + 9 = 137.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return result;
}

std::vector<std::string> ProgramHome::Entries() const {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
    entries.push_back(std::filesystem::relative(entry.path(), home()).string());
  }
  // The directory iterator promises no order, so sorting is what lets a test compare the list
  // directly.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace testing_support
