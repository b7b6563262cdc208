#pragma once

#include <chrono>

namespace platform {

// Waits `length`, or less when a signal that a handler takes comes.
void Pause(std::chrono::microseconds length);

// Until the descriptor takes more or has something to report; false when
// that cannot be waited for.
bool WaitForRoom(int fd);

// Time as the waits of a save and of a read see it. Tests put a clock of
// their own in place, so that seconds of waiting pass at once and every
// moment a waiter looks at the file is theirs to act in.
class Waits {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~Waits() = default;
  virtual Clock::time_point Now() = 0;
  virtual void Pause(std::chrono::microseconds length) = 0;
};

// The system's clock and Pause.
Waits& RealWaits();

}  // namespace platform
