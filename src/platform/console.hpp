#pragma once

#include <string>

#include "base/error.hpp"
#include "platform/process.hpp"

namespace platform {

// The writer that terminal output goes through, over a stream that is a
// terminal or not. Terminals on Linux render ANSI select-graphic-rendition
// sequences themselves, so it passes every byte on as it is.
class ColorCapableWriter : public OutputStream {
 public:
  ColorCapableWriter(OutputStream& target, bool is_terminal)
      : target_(target), is_terminal_(is_terminal) {}
  base::Error Write(std::string_view bytes) override { return target_.Write(bytes); }
  bool IsTerminal() const override { return is_terminal_; }

 private:
  OutputStream& target_;
  bool is_terminal_;
};

// A stream the program reads answers from.
class InputStream {
 public:
  virtual ~InputStream() = default;
  // Reads up to `size` bytes. End of input is the error EndOfInput().
  virtual base::Result<size_t> Read(char* buffer, size_t size) = 0;
  // The descriptor when the stream is an operating-system file, else -1.
  virtual int Descriptor() const { return -1; }
  // Whether the stream is an operating-system file that is a terminal.
  virtual bool IsTerminal() const { return false; }
};

// A stream over a file descriptor.
class FdInputStream : public InputStream {
 public:
  explicit FdInputStream(int fd) : fd_(fd) {}
  base::Result<size_t> Read(char* buffer, size_t size) override;
  int Descriptor() const override { return fd_; }
  // Asked of the descriptor each time: a question is rare.
  bool IsTerminal() const override;

 private:
  int fd_;
};

// The error of a read at end of input; its text is "EOF".
const base::Error& EndOfInput();
bool IsEndOfInput(const base::Error& error);

// Reads one line from the terminal `fd` without echo. An interrupt (Ctrl+C,
// or Ctrl+\) while it reads restores the terminal's mode and ends the
// process with exit status 2. The line ends at a line feed, or at end of
// input once a byte was read (end of input before that is EndOfInput());
// carriage returns are dropped and nothing else is trimmed.
base::Result<std::string> ReadHiddenLine(int fd);

}  // namespace platform
