#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// A save of RealFileSystem under way: its temporary file, a whole copy of
// the file, tokens and all, and the guard that removes it when any signal
// that ends the process (a quit key, an alarm, a user signal as well as an
// interrupt) ends the save.
class RealPendingSave final : public PendingSave {
 public:
  RealPendingSave(std::string path, std::string target, mode_t new_file_mode,
                  void (*before_rename)(const std::string&))
      : path_(std::move(path)),
        target_(std::move(target)),
        new_file_mode_(new_file_mode),
        before_rename_(before_rename),
        guard_(EndingSignals(), &RemoveTemp, name_) {}
  ~RealPendingSave() override { Abandon(); }

  // Makes the temporary file from `pattern`. Signals wait meanwhile, so that
  // the name the guard removes is this save's own.
  base::Error Open(const std::string& pattern) {
    if (pattern.size() >= sizeof name_) return ErrnoError("open", path_, ENAMETOOLONG);
    HeldSignals held(EndingSignals());
    char made[sizeof name_];
    pattern.copy(made, pattern.size());
    made[pattern.size()] = '\0';
    fd_ = ::mkstemp(made);
    if (fd_ < 0) return ErrnoError("open", path_, errno);
    std::copy(made, made + pattern.size() + 1, name_);
    return {};
  }

  base::Error Commit(std::string_view data) override {
    if (fd_ < 0) return ErrnoError("write", path_, EBADF);
    if (data.size() > kMaxFileSize) return Fail(TooLarge("write " + path_));
    mode_t mode = new_file_mode_;
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return Fail(NotARegularFile(path_));
    if (exists) mode = st.st_mode & 07777;
    // The file keeps its owner, so that a run as root for the user (sudo
    // with the user's home) does not lock the user out. A save that may not
    // give it back fails. The owner comes first: handing a file over clears
    // its set-id bits, which the mode then restores.
    struct stat temp_st {};
    if (exists && ::fstat(fd_, &temp_st) == 0 &&
        (temp_st.st_uid != st.st_uid || temp_st.st_gid != st.st_gid) &&
        ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
      return Fail(ErrnoError("chown", path_, errno));
    }
    if (::fchmod(fd_, mode) != 0) return Fail(ErrnoError("chmod", path_, errno));
    if (base::Error e = WriteAll(fd_, data, path_)) return Fail(e);
    if (::fsync(fd_) != 0) return Fail(ErrnoError("sync", path_, errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(ErrnoError("close", path_, errno));
    if (before_rename_) before_rename_(name_);
    if (::rename(name_, target_.c_str()) != 0) return Fail(ErrnoError("rename", path_, errno));
    name_[0] = '\0';  // in place: no longer this save's to remove
    return {};
  }

 private:
  base::Error Fail(base::Error e) {
    Abandon();
    return e;
  }

  void Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (name_[0] != '\0') ::unlink(name_);
    name_[0] = '\0';
  }

  std::string path_;
  std::string target_;
  mode_t new_file_mode_;
  void (*before_rename_)(const std::string&);
  int fd_ = -1;
  // What the guard removes: empty while there is nothing of this save's.
  char name_[PATH_MAX] = {};
  SignalGuard guard_;
};

// What a file system without a save of its own in two steps does: all of it
// at Commit.
class SaveAtCommit final : public PendingSave {
 public:
  SaveAtCommit(FileSystem& files, std::string path, mode_t new_file_mode)
      : files_(files), path_(std::move(path)), new_file_mode_(new_file_mode) {}
  base::Error Commit(std::string_view data) override {
    return files_.WriteFileAtomically(path_, data, new_file_mode_);
  }

 private:
  FileSystem& files_;
  std::string path_;
  mode_t new_file_mode_;
};

}  // namespace

FileErrorKind KindOf(const base::Error& e) {
  const auto* f = e.As<FileError>();
  return f ? f->kind() : FileErrorKind::kOther;
}

base::Error ErrnoError(std::string_view op, std::string_view path, int err) {
  return base::Error::Make<FileError>(
      KindOfErrno(err), std::string(op) + " " + std::string(path) + ": " + ErrnoText(err));
}

base::Result<std::unique_ptr<PendingSave>> FileSystem::BeginSave(const std::string& path,
                                                                 mode_t new_file_mode) {
  return std::unique_ptr<PendingSave>(std::make_unique<SaveAtCommit>(*this, path, new_file_mode));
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
  base::Result<std::unique_ptr<PendingSave>> save = BeginSave(path, new_file_mode);
  if (!save.ok()) return save.error();
  return save.value()->Commit(data);
}

base::Result<std::unique_ptr<PendingSave>> RealFileSystem::BeginSave(const std::string& path,
                                                                     mode_t new_file_mode) {
  base::Result<std::string> resolved = FileToReplace(path);
  if (!resolved.ok()) return resolved.error();
  const std::string& target = resolved.value();
  struct stat st {};
  // The rename would put the file in place of a device, a FIFO or a socket.
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return NotARegularFile(path);
  const std::string folder = DirName(target);
  const std::string prefix = "." + BaseName(target) + kTempMarker;
  RemoveStaleTemps(folder, prefix);
  auto save = std::make_unique<RealPendingSave>(path, target, new_file_mode, before_rename);
  if (base::Error e = save->Open(JoinPath({folder, prefix + "XXXXXX"}))) return e;
  return std::unique_ptr<PendingSave>(std::move(save));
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
