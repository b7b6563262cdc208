#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/file_identity.hpp"
#include "platform/unique_fd.hpp"
#include "platform/waits.hpp"

namespace platform {

// A save's turn at the files of one folder among the runs of this program,
// so that they never make each other's saves fail. Other writers take no
// turn; a save's own checks guard against them.
//
// The turn is a ladder of locks that end with their process however it
// ends and leave nothing in the file system: first an advisory lock (flock)
// on the folder itself, then, for runs that stopped waiting behind a run
// stalled in its save (stopped, or slowed by its disk), names in the
// abstract socket namespace, each bound by one socket at a time. Runs that
// leave a stalled holder behind so still save one at a time among
// themselves, and a run that finds runs waiting above a level joins them at
// once. Any user may bind such a name; one held by another user's process
// is passed over, so that it can neither hold this user's runs nor send
// them up the ladder.
class SaveTurn {
 public:
  // A waiting run goes on waiting at a level while the file changes (the
  // holder is saving); two seconds in which it does not change end the wait
  // there, and it moves one level up.
  static constexpr std::chrono::seconds kPatience{2};
  // The longest a save waits for its turns, all its attempts together; the
  // save then goes on without one.
  static constexpr std::chrono::seconds kMostWait{30};
  // Levels of the ladder, the folder's own lock included.
  static constexpr int kLevels = 16;

  // Waits for the turn at `folder`, whose `file` the save replaces, until
  // `deadline`. A folder that cannot be opened or locked (reading it
  // refused, a file system without locks), a name that cannot be bound, the
  // top of the ladder and the deadline leave the save without a turn; a
  // save nested in one of this thread's saves of the same folder has that
  // save's turn.
  SaveTurn(const std::string& folder, const std::string& file, Waits& waits,
           Waits::Clock::time_point deadline);
  ~SaveTurn();
  SaveTurn(const SaveTurn&) = delete;
  SaveTurn& operator=(const SaveTurn&) = delete;

  // The level held (0: the folder's lock); none without a turn of its own.
  std::optional<int> level() const { return level_; }

  // The abstract socket name (after its leading zero byte) of `level`, 1 or
  // more, of the folder at `folder`; empty when it cannot be looked at.
  static std::string NameOfLevel(const std::string& folder, int level);
  // Whether the save has the turn of an outer save of this thread.
  bool nested() const { return nested_; }

 private:
  // kBusy: held by a run of this user's; kPassed: held otherwise, a level
  // to go past.
  enum class Try { kTaken, kBusy, kPassed, kUnavailable };

  bool OpenFolder();
  bool FolderStillAtPath() const;
  bool HeldOnThisThread() const;
  Try TryLevel(int level);
  void LetGo(int level);
  bool TakenByARun(int level) const;

  std::string folder_path_;
  UniqueFd folder_;
  FileIdentity folder_identity_;
  // The socket that binds a level above the folder's lock.
  UniqueFd above_;
  std::optional<int> level_;
  bool nested_ = false;
  // This thread's turn taken before this one, while this one holds its own.
  const SaveTurn* outer_ = nullptr;
};

}  // namespace platform
