#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

namespace platform {

// Which file a path led to, and as it was: none when there was none. A
// write to the file, in place or by rename, changes it, but for a write of
// the same size within one tick of the clock the file times advance by.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
  struct timespec changed {};
};

FileIdentity IdentityOf(const struct stat& st);
// The file `path` leads to, links followed; none when it cannot be looked at.
FileIdentity IdentityAt(const std::string& path);
bool SameAs(const FileIdentity& a, const FileIdentity& b);
// Whether both are the same file (or none), whatever either held.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace platform
