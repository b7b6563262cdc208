#pragma once

#include <string_view>

#include "base/error.hpp"

namespace platform {

// A stream the program writes to: each Write goes out at once, unbuffered,
// so standard output and standard error interleave as written.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual base::Error Write(std::string_view bytes) = 0;
};

// A stream over a file descriptor.
class FdOutputStream : public OutputStream {
 public:
  explicit FdOutputStream(int fd) : fd_(fd) {}
  base::Error Write(std::string_view bytes) override;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The process's standard output and standard error, unless a test installed
// others.
OutputStream& Stdout();
OutputStream& Stderr();
void SetStandardStreams(OutputStream* out, OutputStream* err);  // not owned; nullptr restores

// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

// Ends the process with `status`. A test may install a handler in its place,
// which must not return (it throws).
[[noreturn]] void Exit(int status);
using ExitHandler = void (*)(int status);
void SetExitHandler(ExitHandler handler);  // nullptr restores the real exit

// An immediate stop: the message and a line end on standard error, then the
// exit status.
[[noreturn]] void Stop(std::string_view message, int status = 2);

}  // namespace platform
