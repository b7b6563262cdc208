#include "platform/save_turn.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/file_identity.hpp"

namespace platform {
namespace {

// The turns this thread holds, innermost first: a save made inside another
// save's update (of the same folder) must not wait for its own caller.
thread_local SaveTurn* held_turns = nullptr;

}  // namespace

void Pause(std::chrono::microseconds length) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
  struct timespec pause {
    .tv_sec = static_cast<time_t>(seconds.count()),
    .tv_nsec = static_cast<long>(std::chrono::nanoseconds(length - seconds).count())
  };
  // A signal that a handler takes only shortens the pause.
  ::nanosleep(&pause, nullptr);
}

SaveTurn::SaveTurn(const std::string& folder, const std::string& file) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
    held_ = Take(file);
  }
  if (held_) {
    outer_ = std::exchange(held_turns, this);
  } else if (fd_ >= 0) {
    ::close(std::exchange(fd_, -1));
  }
}

SaveTurn::~SaveTurn() {
  if (!held_) return;
  held_turns = outer_;
  ::close(fd_);  // the lock goes with the folder's last descriptor of this open
}

bool SaveTurn::Take(const std::string& file) {
  for (const SaveTurn* turn = held_turns; turn != nullptr; turn = turn->outer_) {
    if (turn->device_ == device_ && turn->inode_ == inode_) return false;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point last_change = start;
  // What tells a waiting run that the file changed.
  FileIdentity seen = IdentityAt(file);
  // Short pauses at first: a save holds the turn for about a millisecond.
  std::chrono::microseconds pause{50};
  while (true) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    const Clock::time_point now = Clock::now();
    const FileIdentity next = IdentityAt(file);
    if (!SameAs(next, seen)) {
      seen = next;
      last_change = now;
    }
    if (now - last_change >= kPatience || now - start >= kMostWait) return false;
    Pause(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(2000));
  }
}

}  // namespace platform
