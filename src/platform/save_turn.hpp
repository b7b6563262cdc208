#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace platform {

// A save's turn at the files of one folder among the runs of this program,
// so that they never make each other's saves fail: an advisory lock
// (flock) on the folder itself, which no other program needs to know, which
// leaves no file behind and which ends with its process, however it ends.
// Other writers do not take it; a save's own checks guard against them.
class SaveTurn {
 public:
  // As long as a run holding the turn goes on without the file changing,
  // the others wait: a run stopped in its save (Ctrl-Z, a debugger) keeps
  // them no longer than this, and none waits longer than kMostWait in all.
  static constexpr std::chrono::seconds kPatience{2};
  static constexpr std::chrono::seconds kMostWait{30};

  // Waits for the turn at `folder`, whose `file` the save replaces (another
  // run's save changes it: progress). A folder that cannot be opened or
  // locked (a file system without locks), and a wait past its bounds, leave
  // the save without a turn; a save nested in one of this thread's saves of
  // the same folder has that save's turn.
  SaveTurn(const std::string& folder, const std::string& file);
  ~SaveTurn();
  SaveTurn(const SaveTurn&) = delete;
  SaveTurn& operator=(const SaveTurn&) = delete;

 private:
  bool Take(const std::string& file);

  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  // This thread's turn taken before this one, while this one holds its own.
  SaveTurn* outer_ = nullptr;
  bool held_ = false;
};

// Waits `length`, or less when a signal that a handler takes comes.
void Pause(std::chrono::microseconds length);

}  // namespace platform
