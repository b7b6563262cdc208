/*
 * Gives tests real things on the disk: a temporary folder, text files, sparse files and the
 * special kinds that are not regular files. MakeNotAFile creates such a kind, and IsStill later
 * tells whether the code under test left it in place. Most failures come back as false for the
 * caller to assert on; TempDir's constructor and FileMode report theirs to GoogleTest themselves.
 */
#include "support/real_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wexor-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, so `pattern` holds the real
  // path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without a filesystem_error, which must not leave a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // Inserting nothing, from an empty or unopened file, sets only the stream's failbit; str() still
  // gives "".
  content << in.rdbuf();
  return content.str();
}

bool WriteTextFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

const char* Describe(NotAFile kind) {
  switch (kind) {
    case NotAFile::kFifo:
      return "a FIFO";
    case NotAFile::kLinkToZeroDevice:
      return "a link to /dev/zero";
    case NotAFile::kFolder:
      return "a folder";
    case NotAFile::kSocket:
      return "a socket";
  }
  return "?";
}

bool MakeNotAFile(const std::string& path, NotAFile kind) {
  switch (kind) {
    case NotAFile::kFifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case NotAFile::kLinkToZeroDevice:
      return ::symlink("/dev/zero", path.c_str()) == 0;
    case NotAFile::kFolder:
      return ::mkdir(path.c_str(), 0700) == 0;
    case NotAFile::kSocket: {
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // sun_path must also hold the ending zero, so a path as long as the array is already
      // refused.
      if (path.size() >= sizeof addr.sun_path) return false;
      std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const bool bound =
          fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      if (fd >= 0) ::close(fd);  // the socket file stays
      return bound;
    }
  }
  return false;
}

bool IsStill(const std::string& path, NotAFile kind) {
  struct stat st {};
  // stat follows links, so a link to /dev/zero shows up as a character device; is_symlink then
  // checks that the link itself was not replaced.
  if (::stat(path.c_str(), &st) != 0) return false;
  switch (kind) {
    case NotAFile::kFifo:
      return S_ISFIFO(st.st_mode);
    case NotAFile::kLinkToZeroDevice:
      return S_ISCHR(st.st_mode) && std::filesystem::is_symlink(path);
    case NotAFile::kFolder:
      return S_ISDIR(st.st_mode);
    case NotAFile::kSocket:
      return S_ISSOCK(st.st_mode);
  }
  return false;
}

bool MakeSparseFile(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, size) == 0;
  // close stands first so that the descriptor is released even when ftruncate failed.
  return ::close(fd) == 0 && sized;
}

mode_t FileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    ADD_FAILURE() << "cannot examine " << path;
    return 0;
  }
  // Drops the file type and keeps set-id and sticky bits: 0100600, a regular file, gives 0600.
  return st.st_mode & 07777;
}

}  // namespace testing_support
