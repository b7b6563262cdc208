#include "platform/save_turn.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

// The turns this thread holds, innermost first: a save made inside another
// save's update (of the same folder) must not wait for its own caller.
thread_local const SaveTurn* held_turns = nullptr;

// Short pauses at first: a save holds the turn for about a millisecond.
constexpr std::chrono::microseconds kFirstPause{50};
constexpr std::chrono::microseconds kLongestPause{2000};

// The name of a level above the folder's lock: the folder's device and
// inode tell it, so every path to the folder leads to the same names.
struct LevelName {
  sockaddr_un address{};
  socklen_t length = 0;
};

LevelName NameOf(const FileIdentity& folder, int level) {
  LevelName name;
  name.address.sun_family = AF_UNIX;
  // After a leading zero byte: the abstract namespace, not a file.
  const int written =
      std::snprintf(name.address.sun_path + 1, sizeof name.address.sun_path - 1,
                    "wexor-iaas save turn %jx:%jx:%d", static_cast<uintmax_t>(folder.device),
                    static_cast<uintmax_t>(folder.inode), level);
  name.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
  return name;
}

// A holder's queue of connections, which it never accepts: each look at
// whether a level is taken leaves one there until the holder lets go, and
// a full queue gives no credentials. The system caps it (somaxconn, 4096).
constexpr int kLooks = SOMAXCONN;

// Whether a run of this user's holds the name and listens on it: what it
// said of itself when it began to listen, which no other user can fake. A
// holder that does not listen, or whose queue is full, is not taken for one.
bool HeldByARun(const LevelName& name) {
  const UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!probe.valid() ||
      ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) != 0) {
    return false;
  }
  struct ucred holder {};
  socklen_t size = sizeof holder;
  return ::getsockopt(probe.get(), SOL_SOCKET, SO_PEERCRED, &holder, &size) == 0 &&
         holder.uid == ::geteuid();
}

}  // namespace

SaveTurn::SaveTurn(const std::string& folder, const std::string& file, Waits& waits,
                   Waits::Clock::time_point deadline)
    : folder_path_(folder) {
  if (!OpenFolder()) return;
  if (HeldOnThisThread()) {
    nested_ = true;
    folder_.Reset();
    return;
  }
  int level = 0;
  // The last change of the file seen at this level, or the move to it.
  Waits::Clock::time_point since = waits.Now();
  FileIdentity seen = IdentityAt(file);
  std::chrono::microseconds pause = kFirstPause;
  while (true) {
    const Try got = TryLevel(level);
    if (got == Try::kUnavailable) break;
    // A folder replaced while runs wait for it: the turn is that of the
    // folder the path leads to, which new runs take.
    if (!FolderStillAtPath()) {
      if (got == Try::kTaken) LetGo(level);
      if (!OpenFolder()) break;
      level = 0;
      since = waits.Now();
      pause = kFirstPause;
      continue;
    }
    // Runs waiting above this level have left its holder behind, stalled:
    // the turn is theirs to share.
    const bool above = level + 1 < kLevels && TakenByARun(level + 1);
    if (got == Try::kTaken && !above) {
      level_ = level;
      break;
    }
    if (got == Try::kTaken) LetGo(level);
    const Waits::Clock::time_point now = waits.Now();
    if (now >= deadline) break;
    if (const FileIdentity next = IdentityAt(file); !SameAs(next, seen)) {
      seen = next;
      since = now;
    }
    if (above || got == Try::kPassed || now - since >= kPatience) {
      if (++level == kLevels) break;
      since = now;
      pause = kFirstPause;
      continue;
    }
    waits.Pause(pause);
    pause = std::min(pause * 2, kLongestPause);
  }
  if (level_) {
    outer_ = std::exchange(held_turns, this);
  } else {
    above_.Reset();
    folder_.Reset();
  }
}

SaveTurn::~SaveTurn() {
  // The locks go with the descriptors.
  if (level_) held_turns = outer_;
}

bool SaveTurn::OpenFolder() {
  folder_.Reset(::open(folder_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (!folder_.valid() || ::fstat(folder_.get(), &st) != 0) return false;
  folder_identity_ = IdentityOf(st);
  return true;
}

bool SaveTurn::FolderStillAtPath() const {
  return SameFile(IdentityAt(folder_path_), folder_identity_);
}

bool SaveTurn::HeldOnThisThread() const {
  for (const SaveTurn* turn = held_turns; turn != nullptr; turn = turn->outer_) {
    if (SameFile(turn->folder_identity_, folder_identity_)) return true;
  }
  return false;
}

SaveTurn::Try SaveTurn::TryLevel(int level) {
  if (level == 0) {
    while (::flock(folder_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return Try::kBusy;
      if (errno != EINTR) return Try::kUnavailable;
    }
    return Try::kTaken;
  }
  above_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!above_.valid()) return Try::kUnavailable;
  const LevelName name = NameOf(folder_identity_, level);
  if (::bind(above_.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) != 0) {
    const int err = errno;
    above_.Reset();
    if (err != EADDRINUSE) return Try::kUnavailable;
    return HeldByARun(name) ? Try::kBusy : Try::kPassed;
  }
  // Listening lets the runs below see the level taken (TakenByARun).
  ::listen(above_.get(), kLooks);
  return Try::kTaken;
}

void SaveTurn::LetGo(int level) {
  if (level == 0) {
    ::flock(folder_.get(), LOCK_UN);
  } else {
    above_.Reset();
  }
}

bool SaveTurn::TakenByARun(int level) const { return HeldByARun(NameOf(folder_identity_, level)); }

std::string SaveTurn::NameOfLevel(const std::string& folder, int level) {
  const FileIdentity identity = IdentityAt(folder);
  if (!identity.exists) return {};
  const LevelName name = NameOf(identity, level);
  return std::string(name.address.sun_path + 1, name.length - offsetof(sockaddr_un, sun_path) - 1);
}

}  // namespace platform
