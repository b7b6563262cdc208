#pragma once

// Files on the disk, for the tests that need real ones (FakeFiles stands in
// for the file system everywhere else).

#include <sys/types.h>

#include <string>
#include <string_view>

namespace testing_support {

// A folder made with mkdtemp, removed with its files when destroyed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);

// Replaces the file's content with `text`. False when it cannot be written.
bool WriteTextFile(const std::string& path, std::string_view text);

// What may stand where a configuration file is expected but is not a
// regular file: a FIFO, a symbolic link to /dev/zero, a folder, a socket.
enum class NotAFile { kFifo, kLinkToZeroDevice, kFolder, kSocket };
inline constexpr NotAFile kNotAFile[] = {NotAFile::kFifo, NotAFile::kLinkToZeroDevice,
                                         NotAFile::kFolder, NotAFile::kSocket};
const char* Describe(NotAFile kind);
// Makes one at `path`. False when it cannot be made.
bool MakeNotAFile(const std::string& path, NotAFile kind);
// Whether `path` (followed through links) is still of that kind.
bool IsStill(const std::string& path, NotAFile kind);

// Makes a file of `size` zero bytes that takes no room on the disk.
bool MakeSparseFile(const std::string& path, off_t size);

// The permission bits of `path`; a path that cannot be examined fails the
// test and gives 0.
mode_t FileMode(const std::string& path);

}  // namespace testing_support
