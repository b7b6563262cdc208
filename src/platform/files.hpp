#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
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

// A save begun by FileSystem::BeginSave: Commit writes the data and puts it
// in place, as WriteFileAtomically does; a save ended without Commit, or
// whose Commit failed, leaves the file as it was and nothing beside it.
class PendingSave {
 public:
  virtual ~PendingSave() = default;
  virtual base::Error Commit(std::string_view data) = 0;
};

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
  // ReadFile would refuse, fail the save before anything is touched:
  // "write <path>: larger than 16 MiB".
  virtual base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                          mode_t new_file_mode) = 0;
  // WriteFileAtomically in two steps, for a caller that reads the file
  // between them and writes what it read changed: what does not depend on
  // the data is done first, so that the moment between that read and the
  // rename, in which another process's save of the file would be lost, is
  // as short as the save allows. This one does all at Commit.
  virtual base::Result<std::unique_ptr<PendingSave>> BeginSave(const std::string& path,
                                                               mode_t new_file_mode);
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

// The real file system. `before_rename` lets a test interrupt a save at the
// last moment before the rename.
class RealFileSystem : public FileSystem {
 public:
  base::Result<std::string> ReadFile(const std::string& path) override;
  base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                  mode_t new_file_mode) override;
  // The path resolved, the signal guard set up, stale temporary files swept
  // and the temporary file made; Commit then writes, flushes and renames.
  base::Result<std::unique_ptr<PendingSave>> BeginSave(const std::string& path,
                                                       mode_t new_file_mode) override;
  base::Error MakeDirectories(const std::string& path, mode_t mode) override;
  bool Exists(const std::string& path) override;
  base::Result<std::unique_ptr<OutputFile>> OpenForAppending(const std::string& path,
                                                             mode_t mode) override;

  void (*before_rename)(const std::string& temp_path) = nullptr;
};

}  // namespace platform
