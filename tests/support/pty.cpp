/*
 * Runs a function in a forked child on a pseudo-terminal and drives it from the master side.
 * ReadSome alone takes in output, appending it to raw_; WaitFor and Wait call it, and Shown
 * derives its text from raw_. Wait stores the child's status in status_, which also tells the
 * destructor that the child has already been reaped.
 */
#include "support/pty.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

PtyProcess::PtyProcess(const std::function<int()>& body) {
  struct termios mode {};
  cfmakeraw(&mode);
  // A cooked terminal, as a shell leaves it: line input, echo, interrupts.
  mode.c_iflag = ICRNL;
  // ONLCR makes the terminal send "\r\n" for each "\n" the child writes, which Shown turns back.
  mode.c_oflag = OPOST | ONLCR;
  mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK;
  mode.c_cflag |= CS8 | CREAD;
  // With ISIG set, typing byte 3 sends SIGINT to the foreground process group instead of reaching
  // the child as input.
  mode.c_cc[VINTR] = 3;
  mode.c_cc[VEOF] = 4;
  mode.c_cc[VERASE] = 127;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  cfsetispeed(&mode, B38400);
  cfsetospeed(&mode, B38400);
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = 200;
  pid_ = forkpty(&master_, nullptr, &mode, &size);
  // The child must not return or throw into its copy of the calling test, so it ends here by
  // _exit; an exception from `body` becomes status 124.
  if (pid_ == 0) {
    int status = 125;
    try {
      status = body();
    } catch (...) {
      status = 124;
    }
    _exit(status);
  }
}

PtyProcess::~PtyProcess() {
  // A failed fork leaves pid_ at -1, and kill(-1, ...) would signal every process it may, hence
  // the first test.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProcess::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

PtyProcess::ReadResult PtyProcess::ReadSome(std::chrono::milliseconds timeout) {
  struct pollfd p {
    master_, POLLIN, 0
  };
  const int ready = poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready == 0) return ReadResult::kNothing;
  if (ready < 0) return errno == EINTR ? ReadResult::kNothing : ReadResult::kClosed;
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return ReadResult::kNothing;
  if (n <= 0) return ReadResult::kClosed;  // EIO: the child's side is closed
  raw_.append(buf, static_cast<size_t>(n));
  return ReadResult::kRead;
}

bool PtyProcess::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Searches the whole transcript, so text shown before the call counts too. Line ends in `text`
  // must be "\n", not "\r\n".
  while (Shown().find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || ReadSome(left) == ReadResult::kClosed) return false;
  }
  return true;
}

// The master side reports the modes the child has set on its terminal. A failed query counts as
// echo off.
bool PtyProcess::EchoOn() const {
  struct termios mode {};
  if (tcgetattr(master_, &mode) != 0) return false;
  return (mode.c_lflag & ECHO) != 0;
}

bool PtyProcess::WaitForEcho(bool on, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (EchoOn() != on) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int PtyProcess::Wait() {
  if (status_ >= 0) return status_;
  const auto deadline = Clock::now() + kPatience;
  int raw_status = 0;
  // Reading between the checks keeps a child from blocking on a full terminal buffer and so never
  // ending.
  while (waitpid(pid_, &raw_status, WNOHANG) != pid_) {
    if (Clock::now() > deadline) kill(pid_, SIGKILL);
    if (ReadSome(std::chrono::milliseconds(20)) == ReadResult::kClosed) {
      waitpid(pid_, &raw_status, 0);
      break;
    }
  }
  // Output may still be buffered after the child is gone; reading stops at the first 20 ms without
  // any.
  while (ReadSome(std::chrono::milliseconds(20)) == ReadResult::kRead) {
  }
  status_ = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : 128 + WTERMSIG(raw_status);
  return status_;
}

std::string PtyProcess::Shown() const {
  std::string out;
  // Only a carriage return directly before a line feed is dropped: "a\r\nb" gives "a\nb", while
  // the one in "50%\r60%" stays.
  for (size_t i = 0; i < raw_.size(); ++i) {
    if (raw_[i] == '\r' && i + 1 < raw_.size() && raw_[i + 1] == '\n') continue;
    out += raw_[i];
  }
  return out;
}

}  // namespace testing_support
