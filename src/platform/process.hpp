#pragma once

#include <cstddef>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace platform {

// A stream the program writes to: each Write goes out at once, unbuffered,
// so standard output and standard error interleave as written.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual base::Error Write(std::string_view bytes) = 0;
  // Whether what is written is shown on a terminal, which would obey the
  // control characters in it. Only a stream made for a terminal says so.
  virtual bool IsTerminal() const { return false; }
};

// The operating system's words for an error number as error texts write
// them, first letter in lower case: "no space left on device".
std::string ErrnoText(int error_number);

// Throws std::bad_alloc when `error_number` says that the system had no
// memory for a call (ENOMEM): where an error is made of an error number,
// the lack of memory is the run's, which ends it "out of memory" as its own
// failed allocations do, not a failure of the step that met it.
void ThrowIfOutOfMemory(int error_number);

// A write that failed: "write <stream>: <cause>", and the error number.
class WriteError : public base::ErrorDetail {
 public:
  WriteError(int error_number, std::string text)
      : error_number_(error_number), text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  int error_number() const { return error_number_; }

 private:
  int error_number_;
  std::string text_;
};

// The error of a failed write to the stream named `name` ("/dev/stdout").
base::Error WriteFailure(std::string_view name, int error_number);

// A stream over a file descriptor. A write takes every byte: interrupted
// and non-blocking writes go on, the latter once the descriptor takes more.
class FdOutputStream : public OutputStream {
 public:
  explicit FdOutputStream(int fd) : fd_(fd) {}
  base::Error Write(std::string_view bytes) override;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Passes every write on to its target and keeps the first that failed.
class WatchedOutputStream : public OutputStream {
 public:
  explicit WatchedOutputStream(OutputStream& target) : target_(target) {}
  base::Error Write(std::string_view bytes) override;
  bool IsTerminal() const override { return target_.IsTerminal(); }
  const base::Error& failure() const { return failure_; }

 private:
  OutputStream& target_;
  base::Error failure_;
};

// The exit status of a run that ended with `status` after `output_failure`,
// the first failed write to standard output, whatever wrote it. With one, the
// run has failed: status 0 becomes 1, and unless the reader has gone (a
// closed pipe) one line "write error: <cause>" goes to `err` ("out of
// memory" when a cause of the stream's own has no memory for its text).
int SettledStatus(int status, const base::Error& output_failure, OutputStream& err);

// The parts, one line of a run's ending, on `err`: in one write where they fit
// in 4 KiB, else part by part, put together without allocating. A failure of
// `err` goes untold, as does a line that `err` has no memory for.
void WriteLastLine(OutputStream& err, std::initializer_list<std::string_view> parts) noexcept;

// Opens /dev/null on each of standard input, output and error that is
// closed, so that no file or socket the program opens later takes its
// number. A standard output found closed fails every write as a closed
// descriptor does (the run then ends as failed). The first step of start-up,
// before anything is opened; an error when /dev/null cannot be opened
// (std::bad_alloc when the system has no memory for it).
base::Error OpenClosedStandardDescriptors();

// Whether standard output was closed when OpenClosedStandardDescriptors ran.
bool StdoutWasClosed();

// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

// A run that cannot go on, thrown where no error can be returned (a host
// file that cannot be read, deep in a getter) and caught by FinishRun.
struct Stopped {
  std::string message;
  int status;
};
// Stops the run: FinishRun writes the message and a line end on standard
// error and gives the exit status.
[[noreturn]] void Stop(std::string_view message, int status = 2);

// Memory that ran out in a step whose loss the user must hear of, with a
// note FinishRun says after "out of memory": "(not saved: IAMToken,
// IAMRefreshToken)". The note is held in the object itself, so that copying
// and throwing one takes nothing from a heap that is short (the C++ library
// then throws from a room of its own); one over 256 bytes is cut, ending in
// "...".
class OutOfMemory : public std::bad_alloc {
 public:
  explicit OutOfMemory(std::string_view note) noexcept;
  std::string_view note() const noexcept { return {note_, size_}; }

 private:
  char note_[256];
  size_t size_;
};

}  // namespace platform
