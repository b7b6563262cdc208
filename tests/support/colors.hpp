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

}  // namespace testing_support
