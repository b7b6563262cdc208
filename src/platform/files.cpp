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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "platform/file_identity.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/save_turn.hpp"
#include "platform/signals.hpp"
#include "platform/unique_fd.hpp"
#include "platform/waits.hpp"

namespace platform {
namespace {

// As many links as the system follows before it reports a loop.
constexpr int kMaxLinkHops = 40;

FileErrorKind KindOfErrno(int err) {
  if (err == ENOENT) return FileErrorKind::kNotFound;
  if (err == EACCES || err == EPERM) return FileErrorKind::kPermission;
  if (err == EEXIST) return FileErrorKind::kExists;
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

// Reads the open file from where it stands in chunks, each given to
// `chunk`, which returns false to stop. 0 at the end or when stopped, else
// the error number of the read that failed.
template <class Chunk>
int ReadChunks(int fd, const Chunk& chunk) {
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0 || !chunk(std::string_view(buf, static_cast<size_t>(n)))) return 0;
  }
}

// Whether the open file holds exactly `bytes`, from where it is read on.
bool HoldsExactly(int fd, std::string_view bytes) {
  bool same = true;
  const int err = ReadChunks(fd, [&](std::string_view chunk) {
    same = chunk.size() <= bytes.size() && bytes.starts_with(chunk);
    bytes.remove_prefix(same ? chunk.size() : 0);
    return same;
  });
  return err == 0 && same && bytes.empty();
}

// A file read whole, with what it was before the read.
struct ReadResult {
  std::string content;
  FileIdentity identity;
  // Whether the file was, once read, as it was before the read, and the
  // bytes read as many as it then held: no write landed during the read
  // that the file's times or size show.
  bool steady = false;
};

// What ReadFile does, keeping the identity of the file that was opened.
// `at_step` is called after each read that brings bytes (kReadSome) and
// after the read that finds the end (kReadEnd).
template <class AtStep>
base::Result<ReadResult> ReadWhole(const std::string& path, const AtStep& at_step) {
  // Opening does not wait for a FIFO's writer nor take a terminal as ours;
  // the type is then checked on what was opened, so it cannot change between.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    const int err = errno;
    // A socket cannot be opened at all.
    struct stat st {};
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return NotARegularFile(path);
    }
    return ErrnoError("open", path, err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return ErrnoError("read", path, errno);
  if (!S_ISREG(st.st_mode)) return NotARegularFile(path);
  if (static_cast<uintmax_t>(st.st_size) > kMaxFileSize) return TooLarge(path);
  // Taken before the first read: a write during the read changes it after.
  ReadResult out;
  out.identity = IdentityOf(st);
  out.content.reserve(static_cast<size_t>(st.st_size));
  bool too_large = false;
  const int err = ReadChunks(fd.get(), [&](std::string_view chunk) {
    // A file that grows while it is read is held to the bound all the same.
    too_large = out.content.size() + chunk.size() > kMaxFileSize;
    if (too_large) return false;
    out.content.append(chunk);
    at_step(FileStep::kReadSome);
    return true;
  });
  if (err != 0) return ErrnoError("read", path, err);
  if (too_large) return TooLarge(path);
  at_step(FileStep::kReadEnd);
  if (::fstat(fd.get(), &st) != 0) return ErrnoError("read", path, errno);
  out.steady = SameAs(IdentityOf(st), out.identity) &&
               out.content.size() == static_cast<size_t>(out.identity.size);
  return out;
}

// Whether the file at `name`, not followed, is the one `read` saw, holding
// what it read. `moved` says it has been renamed since, which changed its
// change time.
bool IsTheFileRead(const char* name, const ReadResult& read, bool moved) {
  const UniqueFd fd(::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FileIdentity now = IdentityOf(st);
  if (moved) now.changed = read.identity.changed;
  return SameAs(now, read.identity) && HoldsExactly(fd.get(), read.content);
}

// Whether the file a read of `path` opens is `target`.
bool LeadsTo(const std::string& path, const std::string& target) {
  base::Result<std::string> now = FileToReplace(path);
  return now.ok() && now.value() == target;
}

// Whether `path` still leads to `target` and `target` is still the file
// that was read, as it was read: the rename then replaces what was read.
// Its bytes are compared too: file times advance once per clock tick, so an
// edit of the same size within one leaves size, inode and times as they
// were. The file is opened and read first, then the path followed again
// and the file looked at by name, so that a file renamed into place after
// the open is still seen.
bool StillAsRead(const std::string& path, const std::string& target, const ReadResult& read) {
  if (read.identity.exists ? !IsTheFileRead(target.c_str(), read, false)
                           : ::access(target.c_str(), F_OK) == 0 || errno != ENOENT) {
    return false;
  }
  if (!LeadsTo(path, target)) return false;
  struct stat there {};
  if (::lstat(target.c_str(), &there) != 0) return errno == ENOENT && !read.identity.exists;
  return read.identity.exists && S_ISREG(there.st_mode) && SameAs(IdentityOf(there), read.identity);
}

// A file system that cannot exchange two names or refuse to replace one.
bool CannotSwap(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

// One attempt of a save: its turn at the folder among this program's runs,
// its temporary file beside the file it replaces, a whole copy of the file,
// tokens and all, and the guard that removes that copy when any signal that
// ends the process (a quit key, an alarm, a user signal as well as an
// interrupt) ends the save. Ended before its rename, it removes the
// temporary file; it lives in one scope, so guards end in reverse order.
class SaveAttempt {
 public:
  SaveAttempt() : guard_(EndingSignals(), &RemoveTemp, name_) {}
  ~SaveAttempt() { Abandon(); }
  SaveAttempt(const SaveAttempt&) = delete;
  SaveAttempt& operator=(const SaveAttempt&) = delete;

  // The file that a read of `path` opens, which the save replaces, found,
  // refused when it is not a regular file (the rename would put the file in
  // place of a device, a FIFO or a socket); then the turn at its folder,
  // waited for until `deadline`, the stale temporary files swept and this
  // save's own made.
  base::Error Begin(const std::string& path, Waits& waits, Waits::Clock::time_point deadline) {
    base::Result<std::string> resolved = FileToReplace(path);
    if (!resolved.ok()) return resolved.error();
    target_ = std::move(resolved.value());
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return NotARegularFile(path);
    const std::string folder = DirName(target_);
    turn_.emplace(folder, target_, waits, deadline);
    const std::string prefix = "." + BaseName(target_) + kTempMarker;
    RemoveStaleTemps(folder, prefix);
    return Open(JoinPath({folder, prefix + "XXXXXX"}), path);
  }

  const std::string& target() const { return target_; }
  const char* temp_path() const { return name_; }

  // Writes `data` with the mode, owner and group of the target (when there
  // is one) and flushes it to the disk.
  base::Error Write(std::string_view data, const std::string& path, mode_t new_file_mode) {
    if (data.size() > kMaxFileSize) return TooLarge("write " + path);
    mode_t mode = new_file_mode;
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return NotARegularFile(path);
    if (exists) mode = st.st_mode & 07777;
    // The file keeps its owner, so that a run as root for the user (sudo
    // with the user's home) does not lock the user out. A save that may not
    // give it back fails. The owner comes first: handing a file over clears
    // its set-id bits, which the mode then restores.
    struct stat temp_st {};
    if (exists && ::fstat(fd_.get(), &temp_st) == 0 &&
        (temp_st.st_uid != st.st_uid || temp_st.st_gid != st.st_gid) &&
        ::fchown(fd_.get(), st.st_uid, st.st_gid) != 0) {
      return ErrnoError("chown", path, errno);
    }
    if (::fchmod(fd_.get(), mode) != 0) return ErrnoError("chmod", path, errno);
    if (base::Error e = WriteAll(fd_.get(), data, path)) return e;
    if (::fsync(fd_.get()) != 0) return ErrnoError("sync", path, errno);
    struct stat written {};
    if (::fstat(fd_.get(), &written) == 0) written_ = IdentityOf(written);
    if (fd_.Close() != 0) return ErrnoError("close", path, errno);
    return {};
  }

  base::Error RenameOnto(const std::string& path) {
    if (::rename(name_, target_.c_str()) != 0) return ErrnoError("rename", path, errno);
    name_[0] = '\0';  // in place: no longer this save's to remove
    return {};
  }

  // Puts the temporary file in place of the file `read` saw, which must
  // still be there, with the path still leading to it: a change that lands
  // after the check, another program's save by rename or edit in place, a
  // link swapped, is not lost. The two files are exchanged, then the one
  // put aside and the path are looked at; when either is not as read, the
  // file put aside goes back and the attempt is over (false). A file that
  // was missing is put in place only while it still is. Where the file
  // system cannot exchange two files, a rename replaces whatever is there.
  template <class AtExchanged>
  base::Result<bool> PutInPlace(const ReadResult& read, const std::string& path,
                                const AtExchanged& exchanged) {
    // Until it is known to be the file read, what is put aside is another's.
    HeldSignals held(EndingSignals());
    if (!read.identity.exists) {
      base::Error e = PlaceUnlessTaken(path);
      if (KindOf(e) == FileErrorKind::kExists) return false;
      if (e) return e;
      return true;
    }
    if (::renameat2(AT_FDCWD, name_, AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
      const int err = errno;
      if (err == ENOENT) return false;
      if (!CannotSwap(err)) return ErrnoError("rename", path, err);
      if (base::Error e = RenameOnto(path)) return e;
      return true;
    }
    bool kept = false;
    try {
      exchanged();
      kept = IsTheFileRead(name_, read, true) && LeadsTo(path, target_);
    } catch (...) {
      TakeBack();  // nothing of another's is left under this save's name
      throw;
    }
    if (!kept && TakeBack()) return false;
    // What was put aside was the file read, or could not go back: it goes.
    ::unlink(name_);
    name_[0] = '\0';
    return true;
  }

  // Puts the file in place only while no file is there, so that one made
  // meanwhile is kept. Where the file system cannot rename so, a hard link
  // does it, failing as well where the name is taken; the temporary name
  // then goes with the attempt.
  base::Error PlaceUnlessTaken(const std::string& path) {
    if (::renameat2(AT_FDCWD, name_, AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
      name_[0] = '\0';
      return {};
    }
    const int err = errno;
    if (!CannotSwap(err)) return ErrnoError("rename", path, err);
    if (::link(name_, target_.c_str()) != 0) return ErrnoError("rename", path, errno);
    return {};
  }

 private:
  // Makes the temporary file from `pattern`. Signals wait meanwhile, so that
  // the name the guard removes is this save's own.
  base::Error Open(const std::string& pattern, const std::string& path) {
    if (pattern.size() >= sizeof name_) return ErrnoError("open", path, ENAMETOOLONG);
    HeldSignals held(EndingSignals());
    char made[sizeof name_];
    pattern.copy(made, pattern.size());
    made[pattern.size()] = '\0';
    fd_.Reset(::mkstemp(made));
    if (!fd_.valid()) return ErrnoError("open", path, errno);
    std::copy(made, made + pattern.size() + 1, name_);
    return {};
  }

  // Undoes PutInPlace's exchange: the other file back in place, the
  // temporary file this save's again.
  bool TakeBack() {
    // A file saved over this one since (a run that went on past this one,
    // stalled here) is newer than the one put aside, and stays.
    struct stat there {};
    if (::lstat(target_.c_str(), &there) != 0 || !SameFile(IdentityOf(there), written_)) {
      return false;
    }
    return ::renameat2(AT_FDCWD, name_, AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0;
  }

  void Abandon() {
    fd_.Reset();
    if (name_[0] != '\0') ::unlink(name_);
    name_[0] = '\0';
  }

  std::string target_;
  UniqueFd fd_;
  // The temporary file once written, to know it wherever it is moved.
  FileIdentity written_;
  // What the guard removes: empty while there is nothing of this save's.
  char name_[PATH_MAX] = {};
  SignalGuard guard_;
  // Given back before the guard ends, after the temporary file is gone.
  std::optional<SaveTurn> turn_;
};

base::Error ChangedDuringTheSave(const std::string& path) {
  return base::Error::Make<ChangingFileError>("save " + path +
                                              ": the file changed during the save");
}

}  // namespace

FileErrorKind KindOf(const base::Error& e) {
  const auto* f = e.As<FileError>();
  return f ? f->kind() : FileErrorKind::kOther;
}

base::Error ErrnoError(std::string_view op, std::string_view path, int err) {
  ThrowIfOutOfMemory(err);
  return base::Error::Make<FileError>(
      KindOfErrno(err), std::string(op) + " " + std::string(path) + ": " + ErrnoText(err));
}

bool KeptChanging(const base::Error& e) { return e.As<ChangingFileError>() != nullptr; }

base::Error Restated(const base::Error& e, std::string text) {
  if (KeptChanging(e)) return base::Error::Make<ChangingFileError>(std::move(text));
  return base::Error::New(std::move(text));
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

base::Error FileSystem::CreateFileAtomically(const std::string& path, std::string_view data,
                                             mode_t mode) {
  if (Exists(path)) return ErrnoError("rename", path, EEXIST);
  return WriteFileAtomically(path, data, mode);
}

RealFileSystem::RealFileSystem(Waits& waits) : waits_(waits) {}

base::Result<std::string> RealFileSystem::ReadFile(const std::string& path) {
  // A file that an edit in place changed during the read is read again, as
  // a save's read would be, so that a load does not take half of each.
  for (int reads = 1;; ++reads) {
    base::Result<ReadResult> read = ReadWhole(path, [&](FileStep step) { Step(step, ""); });
    if (!read.ok()) return read.error();
    if (read.value().steady || reads == kMaxSaveAttempts) return std::move(read.value().content);
    waits_.Pause(std::chrono::milliseconds(1 << (reads - 1)));
  }
}

void RealFileSystem::Step(FileStep step, const char* temp_path) {
  if (at_file_step) at_file_step(step, temp_path);
}

base::Error RealFileSystem::WriteFileAtomically(const std::string& path, std::string_view data,
                                                mode_t new_file_mode) {
  return WriteWhole(path, data, new_file_mode, /*replace=*/true);
}

base::Error RealFileSystem::CreateFileAtomically(const std::string& path, std::string_view data,
                                                 mode_t mode) {
  return WriteWhole(path, data, mode, /*replace=*/false);
}

base::Error RealFileSystem::WriteWhole(const std::string& path, std::string_view data,
                                       mode_t new_file_mode, bool replace) {
  SaveAttempt attempt;
  if (base::Error e = attempt.Begin(path, waits_, waits_.Now() + SaveTurn::kMostWait)) return e;
  Step(FileStep::kBegun, attempt.temp_path());
  if (base::Error e = attempt.Write(data, path, new_file_mode)) return e;
  Step(FileStep::kWritten, attempt.temp_path());
  Step(FileStep::kRenaming, attempt.temp_path());
  return replace ? attempt.RenameOnto(path) : attempt.PlaceUnlessTaken(path);
}

base::Error RealFileSystem::SaveOver(const std::string& path, mode_t new_file_mode,
                                     const SaveUpdate& update) {
  // One bound for the waits of every attempt.
  const Waits::Clock::time_point deadline = waits_.Now() + SaveTurn::kMostWait;
  for (int attempts = 0; attempts < kMaxSaveAttempts; ++attempts) {
    // Another writer's save, or an edit under way: its turn to finish.
    if (attempts > 0) waits_.Pause(std::chrono::milliseconds(1 << (attempts - 1)));
    SaveAttempt attempt;
    if (base::Error e = attempt.Begin(path, waits_, deadline)) return e;
    Step(FileStep::kBegun, attempt.temp_path());
    base::Result<ReadResult> now =
        ReadWhole(path, [&](FileStep step) { Step(step, attempt.temp_path()); });
    const ReadResult none{.content = {}, .identity = {}, .steady = true};
    if (!now.ok() && KindOf(now.error()) != FileErrorKind::kNotFound) return now.error();
    const ReadResult& read = now.ok() ? now.value() : none;
    if (!read.steady) continue;
    Step(FileStep::kRead, attempt.temp_path());
    base::Result<std::string> bytes =
        update(now.ok() ? std::optional<std::string_view>(read.content) : std::nullopt);
    // What an edit in place tore without moving the file's times may not
    // parse: the file as it now is decides.
    if (!bytes.ok() && StillAsRead(path, attempt.target(), read)) return bytes.error();
    if (!bytes.ok()) continue;
    if (base::Error e = attempt.Write(bytes.value(), path, new_file_mode)) return e;
    Step(FileStep::kWritten, attempt.temp_path());
    if (!StillAsRead(path, attempt.target(), read)) continue;
    Step(FileStep::kRenaming, attempt.temp_path());
    base::Result<bool> placed = attempt.PutInPlace(
        read, path, [&] { Step(FileStep::kExchanged, attempt.temp_path()); });
    if (!placed.ok()) return placed.error();
    if (placed.value()) return {};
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
