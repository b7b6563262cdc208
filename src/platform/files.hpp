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

namespace platform {

// Why a file operation failed, as far as callers need to tell.
enum class FileErrorKind { kNotFound, kPermission, kOther };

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
// A file error from an errno value: "<op> <path>: <cause>".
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
// stops the save. It may be called again, on the content read again.
using SaveUpdate = std::function<base::Result<std::string>(std::optional<std::string_view> now)>;

// As many times as a save over a file reads it again when it changed.
inline constexpr int kMaxSaveAttempts = 5;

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
  // Writes what `update` makes of the file as it is at this moment, as
  // WriteFileAtomically writes, so that what another process saved since
  // the caller read it can stay. The file replaced is the very file read,
  // unchanged: when, before the rename, the path names another file or the
  // file changed (another process's save), it is read again and `update`
  // called again, up to kMaxSaveAttempts times in all, and then the save
  // fails: "save <path>: the file changed during the save". A file that
  // cannot be read for any reason but its absence fails the save, and so
  // does an update that fails; neither writes anything. This one reads with
  // ReadFile and writes with WriteFileAtomically.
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

// The steps of a RealFileSystem save, each reached once per attempt:
// begun (the path resolved, the signal guard set up, stale temporary files
// swept, the temporary file made), read (SaveOver's read of the file),
// written (the temporary file written and flushed) and renaming (the file
// found unchanged, just before the rename).
enum class SaveStep { kBegun, kRead, kWritten, kRenaming };

// The real file system. `at_save_step` lets a test act at each step of a
// save: change the file, interrupt the save.
class RealFileSystem : public FileSystem {
 public:
  base::Result<std::string> ReadFile(const std::string& path) override;
  base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                  mode_t new_file_mode) override;
  // The file is read after the save's temporary file is made and its
  // signal guard set up, so that what comes between the read and the check
  // before the rename is the update, the write and its flush; only another
  // process's save that lands between that check and the rename is lost.
  base::Error SaveOver(const std::string& path, mode_t new_file_mode,
                       const SaveUpdate& update) override;
  base::Error MakeDirectories(const std::string& path, mode_t mode) override;
  bool Exists(const std::string& path) override;
  base::Result<std::unique_ptr<OutputFile>> OpenForAppending(const std::string& path,
                                                             mode_t mode) override;

  std::function<void(SaveStep step, const std::string& temp_path)> at_save_step;

 private:
  base::Error Save(const std::string& path, mode_t new_file_mode, const SaveUpdate* update,
                   std::string_view data);
};

}  // namespace platform
