#include "platform/process.hpp"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

OutputStream* installed_out = nullptr;
OutputStream* installed_err = nullptr;
ExitHandler exit_handler = nullptr;

}  // namespace

base::Error FdOutputStream::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const char* name = fd_ == STDOUT_FILENO   ? "/dev/stdout"
                         : fd_ == STDERR_FILENO ? "/dev/stderr"
                                                : "output";
      std::string cause = std::strerror(errno);
      if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(cause[0]));
      return base::Error::New(std::string("write ") + name + ": " + cause);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

OutputStream& Stdout() {
  static FdOutputStream out(STDOUT_FILENO);
  return installed_out ? *installed_out : out;
}

OutputStream& Stderr() {
  static FdOutputStream err(STDERR_FILENO);
  return installed_err ? *installed_err : err;
}

void SetStandardStreams(OutputStream* out, OutputStream* err) {
  installed_out = out;
  installed_err = err;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

void Exit(int status) {
  if (exit_handler) exit_handler(status);
  std::exit(status);
}

void SetExitHandler(ExitHandler handler) { exit_handler = handler; }

void Stop(std::string_view message, int status) {
  std::string line(message);
  line += '\n';
  (void)Stderr().Write(line);
  Exit(status);
}

}  // namespace platform
