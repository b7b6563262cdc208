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
#include <utility>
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

// One attempt of a save: its temporary file beside the file it replaces, a
// whole copy of the file, tokens and all, and the guard that removes it when
// any signal that ends the process (a quit key, an alarm, a user signal as
// well as an interrupt) ends the save. Ended before its rename, it removes
// the temporary file; it lives in one scope, so guards end in reverse order.
class SaveAttempt {
 public:
  SaveAttempt() : guard_(EndingSignals(), &RemoveTemp, name_) {}
  ~SaveAttempt() { Abandon(); }
  SaveAttempt(const SaveAttempt&) = delete;
  SaveAttempt& operator=(const SaveAttempt&) = delete;

  const char* temp_path() const { return name_; }

  // Makes the temporary file from `pattern`. Signals wait meanwhile, so that
  // the name the guard removes is this save's own.
  base::Error Open(const std::string& pattern, const std::string& path) {
    if (pattern.size() >= sizeof name_) return ErrnoError("open", path, ENAMETOOLONG);
    HeldSignals held(EndingSignals());
    char made[sizeof name_];
    pattern.copy(made, pattern.size());
    made[pattern.size()] = '\0';
    fd_ = ::mkstemp(made);
    if (fd_ < 0) return ErrnoError("open", path, errno);
    std::copy(made, made + pattern.size() + 1, name_);
    return {};
  }

  // Writes `data` with the mode, owner and group of `target` (when there is
  // one) and flushes it to the disk.
  base::Error Write(std::string_view data, const std::string& target, const std::string& path,
                    mode_t new_file_mode) {
    if (data.size() > kMaxFileSize) return TooLarge("write " + path);
    mode_t mode = new_file_mode;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return NotARegularFile(path);
    if (exists) mode = st.st_mode & 07777;
    // The file keeps its owner, so that a run as root for the user (sudo
    // with the user's home) does not lock the user out. A save that may not
    // give it back fails. The owner comes first: handing a file over clears
    // its set-id bits, which the mode then restores.
    struct stat temp_st {};
    if (exists && ::fstat(fd_, &temp_st) == 0 &&
        (temp_st.st_uid != st.st_uid || temp_st.st_gid != st.st_gid) &&
        ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
      return ErrnoError("chown", path, errno);
    }
    if (::fchmod(fd_, mode) != 0) return ErrnoError("chmod", path, errno);
    if (base::Error e = WriteAll(fd_, data, path)) return e;
    if (::fsync(fd_) != 0) return ErrnoError("sync", path, errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return ErrnoError("close", path, errno);
    return {};
  }

  base::Error RenameOnto(const std::string& target, const std::string& path) {
    if (::rename(name_, target.c_str()) != 0) return ErrnoError("rename", path, errno);
    name_[0] = '\0';  // in place: no longer this save's to remove
    return {};
  }

 private:
  void Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (name_[0] != '\0') ::unlink(name_);
    name_[0] = '\0';
  }

  int fd_ = -1;
  // What the guard removes: empty while there is nothing of this save's.
  char name_[PATH_MAX] = {};
  SignalGuard guard_;
};

// Which file a read found, and as it was: none when there was none.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
  struct timespec changed {};
};

FileIdentity IdentityOf(const struct stat& st) {
  return {.exists = true,
          .device = st.st_dev,
          .inode = st.st_ino,
          .size = st.st_size,
          .modified = st.st_mtim,
          .changed = st.st_ctim};
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameAs(const FileIdentity& a, const FileIdentity& b) {
  if (!a.exists || !b.exists) return a.exists == b.exists;
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

// A file read whole, with what it was when read.
struct ReadResult {
  std::string content;
  FileIdentity identity;
};

// What ReadFile does, keeping the identity of the file that was opened.
base::Result<ReadResult> ReadWhole(const std::string& path) {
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
  ReadResult out;
  out.content.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(ErrnoError("read", path, errno));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the bound all the same.
    if (out.content.size() + static_cast<size_t>(n) > kMaxFileSize) return fail(TooLarge(path));
    out.content.append(buf, static_cast<size_t>(n));
  }
  // As it is once read: a write during the read changed it after this.
  if (::fstat(fd, &st) != 0) return fail(ErrnoError("read", path, errno));
  out.identity = IdentityOf(st);
  ::close(fd);
  return out;
}

// Whether `path` still leads to `target` and `target` is still the file
// that was read, as it was read: the rename then replaces what was read.
bool StillAsRead(const std::string& path, const std::string& target, const FileIdentity& read) {
  base::Result<std::string> now = FileToReplace(path);
  if (!now.ok() || now.value() != target) return false;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT && !read.exists;
  return S_ISREG(st.st_mode) && SameAs(IdentityOf(st), read);
}

base::Error ChangedDuringTheSave(const std::string& path) {
  return base::Error::Make<FileError>(FileErrorKind::kOther,
                                      "save " + path + ": the file changed during the save");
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

base::Error FileSystem::SaveOver(const std::string& path, mode_t new_file_mode,
                                 const SaveUpdate& update) {
  base::Result<std::string> content = ReadFile(path);
  std::optional<std::string_view> now;
  if (content.ok()) {
    now = content.value();
  } else if (KindOf(content.error()) != FileErrorKind::kNotFound) {
    return content.error();
  }
  base::Result<std::string> bytes = update(now);
  if (!bytes.ok()) return bytes.error();
  return WriteFileAtomically(path, bytes.value(), new_file_mode);
}

base::Result<std::string> RealFileSystem::ReadFile(const std::string& path) {
  base::Result<ReadResult> read = ReadWhole(path);
  if (!read.ok()) return read.error();
  return std::move(read.value().content);
}

base::Error RealFileSystem::WriteFileAtomically(const std::string& path, std::string_view data,
                                                mode_t new_file_mode) {
  return Save(path, new_file_mode, nullptr, data);
}

base::Error RealFileSystem::SaveOver(const std::string& path, mode_t new_file_mode,
                                     const SaveUpdate& update) {
  return Save(path, new_file_mode, &update, {});
}

// With an update, each attempt reads the file and writes what the update
// makes of it; without one, it writes `data`, once.
base::Error RealFileSystem::Save(const std::string& path, mode_t new_file_mode,
                                 const SaveUpdate* update, std::string_view data) {
  const auto step = [this](SaveStep at, const SaveAttempt& attempt) {
    if (at_save_step) at_save_step(at, attempt.temp_path());
  };
  for (int attempts = 0; attempts < kMaxSaveAttempts; ++attempts) {
    base::Result<std::string> resolved = FileToReplace(path);
    if (!resolved.ok()) return resolved.error();
    const std::string& target = resolved.value();
    struct stat st {};
    // The rename would put the file in place of a device, a FIFO or a socket.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return NotARegularFile(path);
    const std::string folder = DirName(target);
    const std::string prefix = "." + BaseName(target) + kTempMarker;
    RemoveStaleTemps(folder, prefix);
    SaveAttempt attempt;
    if (base::Error e = attempt.Open(JoinPath({folder, prefix + "XXXXXX"}), path)) return e;
    step(SaveStep::kBegun, attempt);
    FileIdentity read;
    std::string updated;
    if (update) {
      base::Result<ReadResult> now = ReadWhole(path);
      std::optional<std::string_view> content;
      if (now.ok()) {
        read = now.value().identity;
        content = now.value().content;
      } else if (KindOf(now.error()) != FileErrorKind::kNotFound) {
        return now.error();
      }
      step(SaveStep::kRead, attempt);
      base::Result<std::string> bytes = (*update)(content);
      if (!bytes.ok()) return bytes.error();
      updated = std::move(bytes.value());
      data = updated;
    }
    if (base::Error e = attempt.Write(data, target, path, new_file_mode)) return e;
    step(SaveStep::kWritten, attempt);
    if (update && !StillAsRead(path, target, read)) continue;
    step(SaveStep::kRenaming, attempt);
    return attempt.RenameOnto(target, path);
  }
  return ChangedDuringTheSave(path);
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
