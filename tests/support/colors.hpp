#pragma once

#include "sdk/skyrel/terminal/color.hpp"
#include "support/fakes.hpp"

namespace testing_support {

// Turns the terminal's colours on or off for the life of the object.
class ScopedColors {
 public:
  explicit ScopedColors(bool enabled) : saved_(sdk::skyrel::terminal::ColorsDisabled()) {
    sdk::skyrel::terminal::SetColorsDisabled(!enabled);
  }
  ~ScopedColors() { sdk::skyrel::terminal::SetColorsDisabled(saved_); }
  ScopedColors(const ScopedColors&) = delete;
  ScopedColors& operator=(const ScopedColors&) = delete;

 private:
  bool saved_;
};

// Makes the host's standard output count as a terminal, or not, for the
// life of the object, with colours on or off.
class ScopedTerminal {
 public:
  ScopedTerminal(bool is_terminal, bool colours)
      : use_(HostWith(&platform::Host::stdout_is_terminal, is_terminal)), colours_(colours) {}

 private:
  platform::UseHost use_;
  ScopedColors colours_;
};

}  // namespace testing_support
