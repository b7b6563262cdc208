#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/signals.hpp"

namespace platform {
namespace {

// As many links as the system follows before it reports a loop.
constexpr int kMaxLinkHops = 40;

FileErrorKind KindOfErrno(int err) {
  if (err == ENOENT) return FileErrorKind::kNotFound;
  if (err == EACCES || err == EPERM) return FileErrorKind::kPermission;
  return FileErrorKind::kOther;
}

// The file that a read of `path` opens, found as the system finds it: the
// folder resolved with its links before ".." is taken, then a link at the
// end followed to what it names, which is replaced and the link kept. A link
// to nothing yet gives the file that opening it would create. Links that
// never reach a file are an error, as the system counts them: replacing the
// last one would lose the link.
base::Result<std::string> FileToReplace(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    const size_t slash = current.rfind('/');
    const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
    std::string folder = slash == std::string::npos ? "." : current.substr(0, slash + 1);
    // A path that ends in a folder's name resolves whole; it names no file.
    const bool whole = name.empty() || name == "." || name == "..";
    char* real = ::realpath(whole ? current.c_str() : folder.c_str(), nullptr);
    if (real == nullptr) return ErrnoError("open", path, errno);
    folder = real;
    std::free(real);
    if (whole) return folder;
    const std::string file = (folder == "/" ? "" : folder) + "/" + name;
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(file.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return ErrnoError("open", path, errno);
    const std::string target(buf.data(), static_cast<size_t>(n));
    current = target.starts_with('/') ? target : folder + "/" + target;
  }
  return ErrnoError("open", path, ELOOP);
}

// A save's temporary file is "." and the file's name, this marker and six
// letters of mkstemp.
constexpr char kTempMarker[] = ".tmp-";
constexpr size_t kTempLetters = 6;

// Older than this, a temporary file cannot belong to a save still under way.
constexpr std::chrono::minutes kStaleTempAge{10};

void RemoveTemp(const void* name) { ::unlink(static_cast<const char*>(name)); }

// What saves of the same file left when the process was killed outright
// (SIGKILL, a power cut): their temporary files, each a copy with the tokens.
void RemoveStaleTemps(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const auto age = std::chrono::duration_cast<std::chrono::seconds>(kStaleTempAge).count();
  const time_t limit = ::time(nullptr) - static_cast<time_t>(age);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (!entry_name.starts_with(prefix) || entry_name.size() != prefix.size() + kTempLetters) {
      continue;
    }
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_mtime < limit) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

base::Error WriteAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoError("write", path, errno);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

base::Error NotARegularFile(const std::string& path) {
  return base::Error::Make<FileError>(FileErrorKind::kOther, path + ": not a regular file");
}

static_assert(kMaxFileSize == size_t{16} << 20, "the message names the bound");
// `subject` is the path, or the operation and the path.
base::Error TooLarge(const std::string& subject) {
  return base::Error::Make<FileError>(FileErrorKind::kOther, subject + ": larger than 16 MiB");
}

}  // namespace

FileErrorKind KindOf(const base::Error& e) {
  const auto* f = e.As<FileError>();
  return f ? f->kind() : FileErrorKind::kOther;
}

base::Error ErrnoError(std::string_view op, std::string_view path, int err) {
  return base::Error::Make<FileError>(
      KindOfErrno(err), std::string(op) + " " + std::string(path) + ": " + ErrnoText(err));
}

base::Result<std::string> RealFileSystem::ReadFile(const std::string& path) {
  // Opening does not wait for a FIFO's writer nor take a terminal as ours;
  // the type is then checked on what was opened, so it cannot change between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A socket cannot be opened at all.
    struct stat st {};
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return NotARegularFile(path);
    }
    return ErrnoError("open", path, err);
  }
  auto fail = [fd](base::Error e) {
    ::close(fd);
    return e;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(ErrnoError("read", path, errno));
  if (!S_ISREG(st.st_mode)) return fail(NotARegularFile(path));
  if (static_cast<uintmax_t>(st.st_size) > kMaxFileSize) return fail(TooLarge(path));
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(ErrnoError("read", path, errno));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the bound all the same.
    if (out.size() + static_cast<size_t>(n) > kMaxFileSize) return fail(TooLarge(path));
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

base::Error RealFileSystem::WriteFileAtomically(const std::string& path, std::string_view data,
                                                mode_t new_file_mode) {
  if (data.size() > kMaxFileSize) return TooLarge("write " + path);
  base::Result<std::string> resolved = FileToReplace(path);
  if (!resolved.ok()) return resolved.error();
  const std::string& target = resolved.value();
  mode_t mode = new_file_mode;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // The rename would put the file in place of a device, a FIFO or a socket.
  if (exists && !S_ISREG(st.st_mode)) return NotARegularFile(path);
  if (exists) mode = st.st_mode & 07777;

  const std::string folder = DirName(target);
  const std::string prefix = "." + BaseName(target) + kTempMarker;
  RemoveStaleTemps(folder, prefix);
  std::string temp = JoinPath({folder, prefix + "XXXXXX"});
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  // The temporary file is a whole copy of the file, tokens and all: every
  // signal that ends the save (a quit key, an alarm, a user signal as well
  // as an interrupt) removes it. Signals wait while it is made, so that the
  // name the guard removes is this save's own.
  SignalGuard guard(EndingSignals(), &RemoveTemp, name.data());
  int fd;
  {
    HeldSignals held(EndingSignals());
    fd = ::mkstemp(name.data());
    if (fd < 0) {
      const int err = errno;
      name[0] = '\0';
      return ErrnoError("open", path, err);
    }
  }
  temp.assign(name.data());

  auto fail = [&](base::Error e) {
    ::close(fd);
    ::unlink(temp.c_str());
    return e;
  };
  // The file keeps its owner, so that a run as root for the user (sudo with
  // the user's home) does not lock the user out. A save that may not give it
  // back fails. The owner comes first: handing a file over clears its
  // set-id bits, which the mode then restores.
  struct stat temp_st {};
  if (exists && ::fstat(fd, &temp_st) == 0 &&
      (temp_st.st_uid != st.st_uid || temp_st.st_gid != st.st_gid) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    return fail(ErrnoError("chown", path, errno));
  }
  if (::fchmod(fd, mode) != 0) return fail(ErrnoError("chmod", path, errno));
  if (base::Error e = WriteAll(fd, data, path)) return fail(e);
  if (::fsync(fd) != 0) return fail(ErrnoError("sync", path, errno));
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return ErrnoError("close", path, errno);
  }
  if (before_rename) before_rename(temp);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return ErrnoError("rename", path, err);
  }
  return {};
}

base::Error RealFileSystem::MakeDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return {};
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (prefix.empty() || prefix == "/") continue;
    struct stat st {};
    if (::stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return ErrnoError("mkdir", prefix, ENOTDIR);
      continue;
    }
    if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
      return ErrnoError("mkdir", prefix, errno);
    }
    // The umask may have taken bits away; the folder must have `mode` exactly.
    ::chmod(prefix.c_str(), mode);
  }
  return {};
}

bool RealFileSystem::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace platform
