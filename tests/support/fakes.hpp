#pragma once

// In-memory stand-ins for the host's members (environment, files, standard
// streams), each put in place in the host for the life of the object, and
// the exit status a run would end the process with.

#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/process.hpp"

namespace testing_support {

// The host in effect with one member replaced.
template <class Member, class Value>
platform::Host HostWith(Member platform::Host::*member, Value value) {
  platform::Host host = platform::CurrentHost();
  host.*member = std::move(value);
  return host;
}

// An environment of its own, in the host for the life of the object.
class FakeEnvironment : public platform::Environment {
 public:
  FakeEnvironment();
  ~FakeEnvironment() override;
  std::string Get(std::string_view name) const override;
  base::Error Set(std::string_view name, std::string_view value) override;
  void Unset(std::string_view name);

 private:
  std::map<std::string, std::string, std::less<>> vars_;
  platform::UseHost use_;
};

// Files in memory, in the host for the life of the object. Paths can be made
// to fail with a chosen kind of error.
class FakeFiles : public platform::FileSystem {
 public:
  FakeFiles();
  ~FakeFiles() override;

  base::Result<std::string> ReadFile(const std::string& path) override;
  base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                  mode_t new_file_mode) override;
  base::Error MakeDirectories(const std::string& path, mode_t mode) override;
  bool Exists(const std::string& path) override;

  // Test set-up and inspection.
  void PutFile(const std::string& path, std::string content, mode_t mode = 0600);
  std::optional<std::string> Content(const std::string& path) const;
  std::optional<mode_t> Mode(const std::string& path) const;
  bool IsDirectory(const std::string& path) const { return dirs_.count(path) > 0; }
  std::optional<mode_t> DirectoryMode(const std::string& path) const;
  void FailReads(const std::string& path, platform::FileErrorKind kind);
  void FailWrites(const std::string& path, platform::FileErrorKind kind);
  int writes() const { return writes_; }

 private:
  struct File {
    std::string content;
    mode_t mode;
  };
  std::map<std::string, File> files_;
  std::map<std::string, mode_t> dirs_;
  std::map<std::string, platform::FileErrorKind> read_failures_;
  std::map<std::string, platform::FileErrorKind> write_failures_;
  int writes_ = 0;
  platform::UseHost use_;
};

// Captures what is written to a stream.
class CapturedStream : public platform::OutputStream {
 public:
  base::Error Write(std::string_view bytes) override;
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }
  // Makes every later write fail with the error number `error_number`.
  void FailWrites(int error_number = EBADF) { fail_ = error_number; }

 private:
  std::string text_;
  int fail_ = 0;
};

// Captures standard output and standard error for the life of the object.
class CapturedStandardStreams {
 public:
  CapturedStandardStreams();
  CapturedStream out;
  CapturedStream err;

 private:
  platform::UseHost use_;
};

// The exit status that the program's entry would end the process with after
// `f`: what `f` returns (0 when it returns nothing), or a stop's status after
// its message, settled by the rule of failed writes.
template <class F>
int ExitStatusOf(F&& f) {
  return platform::FinishRun(platform::CurrentHost(), [&]() -> int {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      f();
      return 0;
    } else {
      return f();
    }
  });
}

}  // namespace testing_support
