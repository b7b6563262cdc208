/*
 * Keeps an environment, a file system, an output stream and a clock in plain memory, so that code
 * can run against them without touching the real ones. Files and folders live in separate maps,
 * and a save or an open needs its parent folder recorded first, by MakeDirectories, PutFile or
 * MakeTerminal. A failure set for a path is looked up before the maps and stays set, so each later
 * try fails the same way. What is written through an opened file lands in the entry that ReadFile
 * and Content read.
 */
#include "support/fakes.hpp"

#include "platform/paths.hpp"

namespace testing_support {
namespace {

// Derives the text from the kind so that the two agree: kNotFound with "open" and /a/f gives "open
// /a/f: no such file or directory". Kinds other than the two named here read as an input/output
// error.
base::Error Fail(platform::FileErrorKind kind, std::string_view op, const std::string& path) {
  const char* cause = kind == platform::FileErrorKind::kPermission ? "permission denied"
                      : kind == platform::FileErrorKind::kNotFound ? "no such file or directory"
                                                                   : "input/output error";
  return base::Error::Make<platform::FileError>(kind, std::string(op) + " " + path + ": " + cause);
}

// What a file opened for appending writes: the end of the file's content,
// which its owner keeps.
class AppendingFakeFile : public platform::OutputFile {
 public:
  AppendingFakeFile(std::string& content, bool is_terminal)
      : content_(content), is_terminal_(is_terminal) {}
  base::Error Write(std::string_view bytes) override {
    if (closed_) return base::Error::New("write: file already closed");
    content_.append(bytes);
    return {};
  }
  base::Error Close() override {
    if (closed_) return base::Error::New("close: file already closed");
    closed_ = true;
    return {};
  }
  bool IsTerminal() const override { return is_terminal_; }

 private:
  // Refers into the file's map entry. A std::map entry stays in place when others are added, but
  // it ends when the path is removed, so no write may follow a removal.
  std::string& content_;
  bool is_terminal_;
  bool closed_ = false;
};

}  // namespace

std::string FakeEnvironment::Get(std::string_view name) const {
  // An unset name and a variable set to nothing both give an empty string.
  auto it = vars_.find(name);
  return it == vars_.end() ? std::string() : it->second;
}

base::Error FakeEnvironment::Set(std::string_view name, std::string_view value) {
  vars_[std::string(name)] = std::string(value);
  return {};
}

void FakeEnvironment::Unset(std::string_view name) {
  auto it = vars_.find(name);
  if (it != vars_.end()) vars_.erase(it);
}

base::Result<std::string> FakeFiles::ReadFile(const std::string& path) {
  // Checked before existence, so a path can fail without having a file. A folder's path counts as
  // not found, since only files_ is searched.
  if (auto it = read_failures_.find(path); it != read_failures_.end()) {
    return Fail(it->second, "open", path);
  }
  auto it = files_.find(path);
  if (it == files_.end()) return Fail(platform::FileErrorKind::kNotFound, "open", path);
  return it->second.content;
}

base::Error FakeFiles::WriteFileAtomically(const std::string& path, std::string_view data,
                                           mode_t new_file_mode) {
  if (auto it = write_failures_.find(path); it != write_failures_.end()) return it->second;
  // Walks up from the parent: for /a/f/x it looks at /a/f and then /a. It runs before the folder
  // check, which would report a file in the way as not found.
  for (std::string folder = platform::DirName(path); folder != "/" && folder != ".";
       folder = platform::DirName(folder)) {
    if (files_.count(folder)) {
      return base::Error::Make<platform::FileError>(platform::FileErrorKind::kOther,
                                                    "open " + path + ": not a directory");
    }
  }
  if (!IsDirectory(platform::DirName(path))) {
    return Fail(platform::FileErrorKind::kNotFound, "open", path);
  }
  // Counts only saves that passed the checks above; PutFile and appends leave the count alone.
  ++writes_;
  auto it = files_.find(path);
  // A file that exists keeps its mode: one at 0644 stays 0644 when new_file_mode is 0600.
  const mode_t mode = it == files_.end() ? new_file_mode : it->second.mode;
  files_[path] = File{std::string(data), mode};
  return {};
}

base::Error FakeFiles::MakeDirectories(const std::string& path, mode_t mode) {
  std::string current;
  // Each slash, and the end of the path, closes one prefix: /a/b gives /a and then /a/b. The empty
  // prefix before a leading slash is skipped. Folders recorded before a file blocks the way stay
  // recorded.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    current = path.substr(0, i);
    if (current.empty()) continue;
    if (files_.count(current)) {
      return base::Error::Make<platform::FileError>(platform::FileErrorKind::kOther,
                                                    "mkdir " + current + ": not a directory");
    }
    // emplace leaves the mode of a folder already known as it was.
    dirs_.emplace(current, mode);
  }
  return {};
}

bool FakeFiles::Exists(const std::string& path) {
  return files_.count(path) > 0 || dirs_.count(path) > 0;
}

base::Result<std::unique_ptr<platform::OutputFile>> FakeFiles::OpenForAppending(
    const std::string& path, mode_t mode) {
  if (auto it = write_failures_.find(path); it != write_failures_.end()) return it->second;
  if (!IsDirectory(platform::DirName(path))) {
    return Fail(platform::FileErrorKind::kNotFound, "open", path);
  }
  // A file already there keeps its content and mode. Whether it is a terminal is read once, at
  // opening, so a later MakeTerminal does not change a file already open.
  File& file = files_.try_emplace(path, File{"", mode}).first->second;
  return std::unique_ptr<platform::OutputFile>(
      std::make_unique<AppendingFakeFile>(file.content, terminals_.count(path) > 0));
}

// Unlike WriteFileAtomically, this ignores write failures set for the path and replaces the mode
// of an existing file.
void FakeFiles::PutFile(const std::string& path, std::string content, mode_t mode) {
  (void)MakeDirectories(platform::DirName(path), 0700);
  files_[path] = File{std::move(content), mode};
}

std::optional<std::string> FakeFiles::Content(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second.content;
}

std::optional<mode_t> FakeFiles::Mode(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second.mode;
}

std::optional<mode_t> FakeFiles::DirectoryMode(const std::string& path) const {
  auto it = dirs_.find(path);
  if (it == dirs_.end()) return std::nullopt;
  return it->second;
}

// Records the parent folder so that the path can be opened, but no file; the first open creates
// that.
void FakeFiles::MakeTerminal(const std::string& path) {
  (void)MakeDirectories(platform::DirName(path), 0755);
  terminals_.insert(path);
}

void FakeFiles::FailReads(const std::string& path, platform::FileErrorKind kind) {
  read_failures_[path] = kind;
}

void FakeFiles::FailWrites(const std::string& path, platform::FileErrorKind kind) {
  FailWrites(path, Fail(kind, "open", path));
}

void FakeFiles::FailWrites(const std::string& path, base::Error error) {
  write_failures_[path] = std::move(error);
}

base::Error CapturedStream::Write(std::string_view bytes) {
  // Zero means no failure is set. A failed write adds nothing to the text.
  if (fail_) return platform::WriteFailure("/dev/stdout", fail_);
  text_.append(bytes);
  return {};
}

void FakeWaits::Pause(std::chrono::microseconds length) {
  // Time moves and the pause is counted before at_pause runs, so the callback already sees the
  // clock after the pause.
  now_ += length;
  ++pauses_;
  if (at_pause) at_pause();
}

// Measured from kStart, so pauses of 10 ms and 5 ms give 15000 microseconds.
std::chrono::microseconds FakeWaits::waited() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(now_ - kStart);
}

}  // namespace testing_support
