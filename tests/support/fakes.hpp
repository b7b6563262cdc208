#pragma once

// In-memory stand-ins for the host's members (environment, files, standard
// streams), plain objects that a test puts into the host it hands down, and
// the exit status a run would end the process with.

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/process.hpp"
#include "platform/waits.hpp"

namespace testing_support {

// An environment of its own, empty until the test sets variables.
class FakeEnvironment : public platform::Environment {
 public:
  std::string Get(std::string_view name) const override;
  base::Error Set(std::string_view name, std::string_view value) override;
  void Unset(std::string_view name);

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

// Files in memory. Paths can be made to fail with a chosen kind of error.
class FakeFiles : public platform::FileSystem {
 public:
  base::Result<std::string> ReadFile(const std::string& path) override;
  base::Error WriteFileAtomically(const std::string& path, std::string_view data,
                                  mode_t new_file_mode) override;
  base::Error MakeDirectories(const std::string& path, mode_t mode) override;
  bool Exists(const std::string& path) override;
  // A file whose writes add to its content here, as long as this object
  // lives, a terminal where MakeTerminal said so; a path whose writes fail
  // does not open.
  base::Result<std::unique_ptr<platform::OutputFile>> OpenForAppending(const std::string& path,
                                                                       mode_t mode) override;

  // Test set-up and inspection.
  void PutFile(const std::string& path, std::string content, mode_t mode = 0600);
  void RemoveFile(const std::string& path) { files_.erase(path); }
  std::optional<std::string> Content(const std::string& path) const;
  std::optional<mode_t> Mode(const std::string& path) const;
  bool IsDirectory(const std::string& path) const { return dirs_.count(path) > 0; }
  std::optional<mode_t> DirectoryMode(const std::string& path) const;
  // Files opened at `path` say they are a terminal, as /dev/tty's would.
  void MakeTerminal(const std::string& path);
  void FailReads(const std::string& path, platform::FileErrorKind kind);
  void FailWrites(const std::string& path, platform::FileErrorKind kind);
  // Saves and opens for appending at `path` fail with `error`.
  void FailWrites(const std::string& path, base::Error error);
  int writes() const { return writes_; }

 private:
  struct File {
    std::string content;
    mode_t mode;
  };
  std::map<std::string, File> files_;
  std::map<std::string, mode_t> dirs_;
  std::map<std::string, platform::FileErrorKind> read_failures_;
  std::map<std::string, base::Error> write_failures_;
  std::set<std::string> terminals_;
  int writes_ = 0;
};

// Captures what is written to a stream; never a terminal (a
// platform::ColorCapableWriter over it can be one).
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

// The exit status that the program's entry would end the process with after
// `f` on `host`: what `f` returns (0 when it returns nothing), or a stop's
// status after its message on the host's standard error, settled by the rule
// of failed writes. `f` may take the host it runs on, whose standard output
// is watched for failed writes.
template <class F>
int ExitStatusOf(const platform::Host& host, F&& f) {
  return platform::FinishRun(host, [&](const platform::Host& watched) -> int {
    const auto call = [&] {
      if constexpr (std::is_invocable_v<F&, const platform::Host&>) {
        return f(watched);
      } else {
        return f();
      }
    };
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      return 0;
    } else {
      return call();
    }
  });
}

// A clock that only its pauses move: each pause adds its length to the
// time and then runs `at_pause`, where the test acts as the waiter looks
// away (releases a lock, changes a file).
class FakeWaits : public platform::Waits {
 public:
  Clock::time_point Now() override { return now_; }
  void Pause(std::chrono::microseconds length) override;

  // The time that has passed, and the pauses that passed it.
  std::chrono::microseconds waited() const;
  int pauses() const { return pauses_; }
  std::function<void()> at_pause;

 private:
  // Far from the clock's start, as a real clock is.
  static constexpr Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1000);
  Clock::time_point now_ = kStart;
  int pauses_ = 0;
};

}  // namespace testing_support
