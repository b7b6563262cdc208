#pragma once

// A child process on a pseudo-terminal: its standard input, output and error
// are the terminal, and the test types at it and reads what it shows.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace testing_support {

class PtyProcess {
 public:
  // How long a wait lasts before it gives up: only a hung child takes it.
  static constexpr std::chrono::milliseconds kPatience = std::chrono::minutes(1);

  // Forks; the child runs `body` with the terminal as its standard streams
  // and ends with the status it returns.
  explicit PtyProcess(const std::function<int()>& body);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Types `bytes` at the terminal ("\x03" is Ctrl+C).
  void Type(std::string_view bytes);
  // Reads what the terminal shows until it holds `text`; false on time-out.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = kPatience);
  // Waits until the terminal's echo is on (or off).
  bool WaitForEcho(bool on, std::chrono::milliseconds timeout = kPatience);
  // Whether the terminal echoes what is typed.
  bool EchoOn() const;
  // Waits for the child to end, reading the rest of its output; gives its exit
  // status, or 128 plus the signal that ended it (a kill once the patience
  // has run out).
  int Wait();
  // Everything the terminal has shown, with the terminal's carriage returns
  // before line feeds removed.
  std::string Shown() const;
  const std::string& raw() const { return raw_; }

 private:
  // Reads what arrives within `timeout`; false once the terminal is closed.
  enum class ReadResult { kRead, kNothing, kClosed };
  ReadResult ReadSome(std::chrono::milliseconds timeout);

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string raw_;
};

}  // namespace testing_support
