#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/process.hpp"
#include "platform/waits.hpp"

namespace platform {

// Why a file operation failed, as far as callers need to tell.
enum class FileErrorKind { kNotFound, kPermission, kExists, kOther };

// A failed file operation: "open /a/config.json: permission denied".
class FileError : public base::ErrorDetail {
 public:
  FileError(FileErrorKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  FileErrorKind kind() const { return kind_; }

 private:
  FileErrorKind kind_;
  std::string text_;
};

// The kind of a failure; kOther for errors that are not file errors.
FileErrorKind KindOf(const base::Error& e);
// A file error from an errno value: "<op> <path>: <cause>". ENOMEM, the
// system's lack of memory for the operation, is thrown (ThrowIfOutOfMemory).
base::Error ErrnoError(std::string_view op, std::string_view path, int err);

// The largest file ReadFile reads and WriteFileAtomically writes: far more
// than any configuration file holds.
inline constexpr size_t kMaxFileSize = size_t{16} << 20;

// A file open for writing. Close closes it; so does its end, which can tell
// no one of a failure.
class OutputFile : public OutputStream {
 public:
  virtual base::Error Close() = 0;
};

// What a save over a file makes of it: from the file's content at that
// moment (none when it is missing), the bytes to write, or the error that
// stops the save. It may be called more than once, on the content read
// again, so it must not consume what it is given. With the real file
// system it runs while the save's temporary copy exists, ending signals
// are guarded and this program's other runs wait for their turn at the
// folder: it must be quick, and ask no question and make no request.
using SaveUpdate = std::function<base::Result<std::string>(std::optional<std::string_view> now)>;

// As many times as a save over a file reads it again when it changed.
inline constexpr int kMaxSaveAttempts = 5;

// A save over a file that gave up because the file kept changing during
// it: "save <path>: the file changed during the save".
class ChangingFileError : public FileError {
 public:
  explicit ChangingFileError(std::string text)
      : FileError(FileErrorKind::kOther, std::move(text)) {}
};
// Whether `e` is such a failure, or one Restated from it.
bool KeptChanging(const base::Error& e);
// A plain error of `text` that stands for `e`'s cause: KeptChanging tells
// of it what it tells of `e`.
base::Error Restated(const base::Error& e, std::string text);

// The file system as configuration stores and the trace use it. Tests put fakes in place
// that fail where real files cannot (a root user reads any file).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The whole content of a regular file (links followed) of at most
  // kMaxFileSize bytes. Anything else fails, "<path>: not a regular file" or
  // "<path>: larger than 16 MiB", before a byte is read.
  virtual base::Result<std::string> ReadFile(const std::string& path) = 0;
  // Replaces the file's content without a moment in which it is truncated:
  // a temporary file in the same folder is written, flushed and renamed over
  // the target. A new file gets `new_file_mode`; an existing one keeps its
  // mode, owner and group, and the save fails when the owner cannot be kept.
  // The file replaced is the one ReadFile of the path opens: links are
  // followed as the system follows them, and stay. What is there and not a
  // regular file is never replaced. More than kMaxFileSize bytes, which
  // ReadFile would refuse, fail the save, the file left as it was:
  // "write <path>: larger than 16 MiB".
  virtual base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                          mode_t new_file_mode) = 0;
  // Writes a new file as WriteFileAtomically writes one, `mode` its mode,
  // but puts it in place only while no file is there: one that is there, or
  // that another program makes meanwhile, is kept and the write fails with
  // kExists ("rename <path>: file exists"). This one, which the fakes keep,
  // looks with Exists and then writes with WriteFileAtomically.
  virtual base::Error CreateFileAtomically(const std::string& path, std::string_view data,
                                           mode_t mode);
  // Writes what `update` makes of the file as it is at this moment, as
  // WriteFileAtomically writes, so that what another process saved since
  // the caller read it can stay. A file that cannot be read for any reason
  // but its absence fails the save, and so does an update that fails;
  // neither writes anything. This one, which the fakes keep, reads with
  // ReadFile, calls `update` once and writes with WriteFileAtomically: no
  // turn, no check that the file is still as read, no second reading.
  // RealFileSystem's does those (below).
  virtual base::Error SaveOver(const std::string& path, mode_t new_file_mode,
                               const SaveUpdate& update);
  // Creates the folder and every missing folder above it, one component at a
  // time, with `mode`; folders that exist are left alone.
  virtual base::Error MakeDirectories(const std::string& path, mode_t mode) = 0;
  // True when the file system can report on the path, whatever it is.
  virtual bool Exists(const std::string& path) = 0;
  // Opens the file for appending, made with `mode` when it is missing: every
  // Write goes to its end at once, so runs that share the file add to it in
  // turn. Errors read "open <path>: <cause>".
  virtual base::Result<std::unique_ptr<OutputFile>> OpenForAppending(const std::string& path,
                                                                     mode_t mode) = 0;
};

// The steps of RealFileSystem's reads and saves, at which a test may act.
// Every read of a file, a load's and a save's, reaches read some after each
// read that brought bytes and read end after the read that found the end,
// before the file is looked at again. A save reaches the others once per
// attempt: begun (the path resolved, the turn at the folder taken, the
// signal guard set up, stale temporary files swept, the temporary file
// made); read (the file read whole and found steady); written (the
// temporary file written and flushed), renaming (the file found
// unchanged, just before it is put in place) and exchanged (in place, the
// file it replaced put aside under the temporary name, not yet looked at).
enum class FileStep { kBegun, kReadSome, kReadEnd, kRead, kWritten, kRenaming, kExchanged };

// The real file system. Its waits (a save's for its turn, the pauses
// before a file is read again) are `waits`'s, which outlives it.
class RealFileSystem : public FileSystem {
 public:
  explicit RealFileSystem(Waits& waits = RealWaits());

  // A file that changed during the read (its size or times before the
  // first read and after the last differ) is read again, after a pause, up
  // to kMaxSaveAttempts reads in all; the last is taken as it came. An edit
  // in place that leaves size and times as they were (the same size within
  // one tick of the clock) goes unseen.
  base::Result<std::string> ReadFile(const std::string& path) override;
  // This program's runs take turns at a folder's saves (below), this one's
  // write and rename included.
  base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                  mode_t new_file_mode) override;
  // The same steps, and a rename that does not replace (renameat2's
  // RENAME_NOREPLACE, or where the file system lacks it a hard link and the
  // temporary name removed).
  base::Error CreateFileAtomically(const std::string& path, std::string_view data,
                                   mode_t mode) override;
  // Each attempt, in one turn at the folder among this program's runs
  // (SaveTurn: they never make each other's saves fail; kMostWait bounds
  // the waits of all the attempts together), makes its temporary file and
  // sets up its signal guard, then reads the file, calls `update`, writes
  // and flushes. The file is read again, after a pause, when it changed
  // during the read (its size or times before the first read and after the
  // last differ); when, just before it is put in place, the path leads to
  // another file or the file is not as read: identity, times and every byte
  // compared, since times advance once per clock tick and a same-size edit
  // within one leaves them as they were; when `update` fails on what is no
  // longer there (a read torn by such an edit); and when the file it
  // replaced, looked at once it is put aside, is not the one read either (a
  // change that came after the check, which is put back). After
  // kMaxSaveAttempts attempts in all the save fails (ChangingFileError).
  // Other writers' changes are so kept, but for an edit in place by a
  // program that still writes to the file once it is put aside; a change
  // that lands after the check when, before the save looks at the file put
  // aside, a newer save replaces the save's own (that one stays); and,
  // where the file system cannot exchange two files, a change that lands
  // after the check: a realpath, two lstat calls and the rename.
  base::Error SaveOver(const std::string& path, mode_t new_file_mode,
                       const SaveUpdate& update) override;
  base::Error MakeDirectories(const std::string& path, mode_t mode) override;
  bool Exists(const std::string& path) override;
  base::Result<std::unique_ptr<OutputFile>> OpenForAppending(const std::string& path,
                                                             mode_t mode) override;

  // Lets a test act at each step of a read or a save: change the file,
  // interrupt the save. `temp_path` is the save's temporary file, empty in
  // a load's read.
  std::function<void(FileStep step, const std::string& temp_path)> at_file_step;

 private:
  void Step(FileStep step, const char* temp_path);
  // A save with no reading: the rename replaces the file, or with `replace`
  // false puts the new one in place only where no file is.
  base::Error WriteWhole(const std::string& path, std::string_view data, mode_t new_file_mode,
                         bool replace);

  Waits& waits_;
};

}  // namespace platform
