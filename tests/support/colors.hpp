#pragma once

#include "sdk/skyrel/terminal/color.hpp"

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

// Makes standard output count as a terminal, or not, for the life of the
// object, with colours on or off.
class ScopedTerminal {
 public:
  ScopedTerminal(bool is_terminal, bool colours)
      : saved_(sdk::skyrel::terminal::StdoutIsTerminal()), colours_(colours) {
    sdk::skyrel::terminal::SetStdoutIsTerminal(is_terminal);
  }
  ~ScopedTerminal() { sdk::skyrel::terminal::SetStdoutIsTerminal(saved_); }
  ScopedTerminal(const ScopedTerminal&) = delete;
  ScopedTerminal& operator=(const ScopedTerminal&) = delete;

 private:
  bool saved_;
  ScopedColors colours_;
};

}  // namespace testing_support
