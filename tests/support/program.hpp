#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/real_files.hpp"

namespace testing_support {

// What a run of the program left behind.
struct ProgramResult {
  std::string out;
  std::string err;
  // The exit status; 128 + the signal's number when a signal ended it.
  int status = -1;
};

// Runs the built program (WEXOR_PROGRAM) as the host would, in a temporary
// home folder of its own that is removed afterwards. The program's
// environment holds only HOME (that folder), PATH, the sanitizer settings
// and what the test adds, so nothing of the machine's own settings or home
// leaks in.
class ProgramHome {
 public:
  const std::string& home() const { return home_.path(); }
  // The host's configuration folder as the program finds it in this home.
  std::string config_dir() const { return home() + "/.skyrel"; }

  // Where the program's standard output goes: a pipe the test reads, the
  // device that is always full, a pipe whose reader has gone, or a pipe
  // made non-blocking (as a parent that shares it may make it) that the test
  // starts reading only once the program has filled it and waits, or ended.
  enum class Output { kPipe, kFullDevice, kClosedPipe, kLateNonBlockingPipe };

  // Runs the program with `args` after its name, `env` added to (or
  // replacing) its environment and `input` on its standard input. The
  // standard descriptors in `closed` (0, 1, 2) are closed when it starts. A
  // run that takes longer than a minute is killed.
  ProgramResult Run(const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {}, std::string_view input = {},
                    Output output = Output::kPipe, const std::vector<int>& closed = {}) const;

  // Replaces the calling process by the program, as Run starts it, with the
  // caller's standard streams (a pseudo-terminal's child).
  [[noreturn]] void Exec(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}) const;

  // Every file and folder below the home, as paths relative to it, sorted.
  std::vector<std::string> Entries() const;

 private:
  TempDir home_;
};

}  // namespace testing_support
