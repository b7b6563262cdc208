/*
 * Reads input from descriptors and reports its end as an error of its own type, which IsEndOfInput
 * recognises by that type and not by its text. ReadHiddenLine reads one line from a terminal with
 * echo off and puts the old mode back on return, on an exception and on an interrupt.
 */
#include "platform/console.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.hpp"

namespace platform {
namespace {

class EndOfInputDetail : public base::ErrorDetail {
 public:
  std::string Text() const override { return "EOF"; }
};

base::Error ReadFailure(int fd, int error_number) {
  ThrowIfOutOfMemory(error_number);
  const char* name = fd == STDIN_FILENO ? "/dev/stdin" : "input";
  return base::Error::New(std::string("read ") + name + ": " + ErrnoText(error_number));
}

// The terminal and the mode that an interrupt during a hidden read restores.
struct TerminalMode {
  int fd;
  struct termios mode;
};

void RestoreMode(const void* data) {
  const auto* saved = static_cast<const TerminalMode*>(data);
  tcsetattr(saved->fd, TCSANOW, &saved->mode);
}

// Gives the terminal its mode back when it ends, however the read ends: a
// failed allocation throws.
class ModeBack {
 public:
  explicit ModeBack(const TerminalMode& saved) : saved_(saved) {}
  ~ModeBack() { RestoreMode(&saved_); }
  ModeBack(const ModeBack&) = delete;
  ModeBack& operator=(const ModeBack&) = delete;

 private:
  const TerminalMode& saved_;
};

}  // namespace

base::Result<size_t> FdInputStream::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n > 0) return static_cast<size_t>(n);
    // A read of 0 bytes means the end only if bytes were asked for; with size 0 it is a normal
    // empty result.
    if (n == 0) return size == 0 ? base::Result<size_t>(size_t{0}) : EndOfInput();
    if (errno != EINTR) return ReadFailure(fd_, errno);
  }
}

const base::Error& EndOfInput() {
  static const base::Error error = base::Error::Make<EndOfInputDetail>();
  return error;
}

bool IsEndOfInput(const base::Error& error) { return error.As<EndOfInputDetail>() != nullptr; }

bool FdInputStream::IsTerminal() const { return platform::IsTerminal(fd_); }

base::Result<std::string> ReadHiddenLine(int fd) {
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) return ReadFailure(fd, errno);

  const TerminalMode restore{fd, saved};
  // Installed before echo goes off, so no interrupt can leave the terminal silent. It also
  // outlives mode_back, which restores the mode at the end of the inner block.
  const SignalGuard interrupts({SIGINT, SIGQUIT}, &RestoreMode, &restore, /*exit_status=*/2);

  struct termios hidden = saved;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Line mode with signals on keeps erasing and Ctrl-C working; ICRNL below turns Enter's carriage
  // return into the newline that ends the loop.
  hidden.c_lflag |= ICANON | ISIG;
  hidden.c_iflag |= ICRNL;
  std::string line;
  base::Error failure;
  if (tcsetattr(fd, TCSANOW, &hidden) != 0) {
    failure = ReadFailure(fd, errno);
  } else {
    const ModeBack mode_back(restore);
    bool any = false;
    for (;;) {
      char c;
      // One byte at a time, so nothing after the newline is taken from the next reader.
      const ssize_t n = ::read(fd, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failure = ReadFailure(fd, errno);
        break;
      }
      if (n == 0) {
        // Input that ends after "ab" returns "ab"; only an end before the first byte is an error.
        // A lone newline gives an empty line.
        if (!any) failure = EndOfInput();
        break;
      }
      any = true;
      if (c == '\n') break;
      if (c != '\r') line += c;
    }
  }

  if (failure) return failure;
  return line;
}

}  // namespace platform
