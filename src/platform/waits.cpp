/*
 * Sleeps, blocks until a descriptor can be written, and hands out one shared clock built on the
 * same sleep.
 */
#include "platform/waits.hpp"

#include <poll.h>

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

class SystemWaits : public Waits {
 public:
  Clock::time_point Now() override { return Clock::now(); }
  void Pause(std::chrono::microseconds length) override { platform::Pause(length); }
};

}  // namespace

void Pause(std::chrono::microseconds length) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
  // Whole seconds are split off because tv_nsec must stay below one second: 1,500,000 microseconds
  // become 1 s and 500,000,000 ns.
  struct timespec pause {
    .tv_sec = static_cast<time_t>(seconds.count()),
    .tv_nsec = static_cast<long>(std::chrono::nanoseconds(length - seconds).count())
  };
  // A signal that a handler takes only shortens the pause.
  ::nanosleep(&pause, nullptr);
}

bool WaitForRoom(int fd) {
  pollfd room{fd, POLLOUT, 0};
  // An interrupted wait starts again; any other failure of poll ends it.
  while (::poll(&room, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

Waits& RealWaits() {
  static SystemWaits waits;
  return waits;
}

}  // namespace platform
