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

// The permission bits of `path`; a path that cannot be examined fails the
// test and gives 0.
mode_t FileMode(const std::string& path);

}  // namespace testing_support
