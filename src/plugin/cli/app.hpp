#pragma once

// The command-line application: commands with their flags and actions, the
// help command and the global flags, and how a command line becomes help,
// a usage error, an action's run and the process's exit status.

#include <functional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "platform/process.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/cli/help.hpp"

namespace plugin::cli {

// A command's action: its error decides the run's exit status.
using Action = std::function<base::Error(const Invocation& invocation)>;

struct Command {
  std::string name{};
  std::vector<std::string> aliases{};
  std::string usage{};        // the synopsis
  std::string description{};  // the one-line summary
  std::string category{};     // empty for none
  std::vector<Flag> flags{};
  Action action{};
};

// An error that ends the run with its status. Its message, when not empty,
// is printed on standard error first.
class ExitError : public base::ErrorDetail {
 public:
  ExitError(std::string message, int status) : message_(std::move(message)), status_(status) {}
  std::string Text() const override { return message_; }
  int status() const { return status_; }

 private:
  std::string message_;
  int status_;
};
base::Error NewExitError(std::string message, int status);

// How a command line ended: the exit status, and for a usage error (status
// 1) the error, which the caller reports.
struct Outcome {
  int status = 0;
  base::Error usage_error;
};

class App {
 public:
  // Where help, the version and usage errors go, and where the errors that
  // end a run go; both must be set before Run.
  platform::OutputStream* out = nullptr;
  platform::OutputStream* err = nullptr;
  std::string name;
  std::string help_name;  // the executable's file name, shown in the application help
  std::string usage = "A new cli application";
  std::string version;
  std::vector<Command> commands;
  std::string command_help_template = CommandHelpTemplate("NAME:", "USAGE:", "OPTIONS:");
  HelpPrinter help_printer = DefaultHelpPrinter;

  // Runs the command line `args`, whose first element stands for the
  // program. Help, the version and usage errors go to `out`. A usage error
  // comes back after "Incorrect Usage.", an empty line and the help. An
  // action's error, a command name that is not known and a help topic that
  // is not known end the run: the error's message (when not empty) and a
  // line end on `err`, then the exit status of an ExitError, 3 for an
  // unknown name, 1 for any other error.
  Outcome Run(const std::vector<std::string>& args);

  void ShowAppHelp();
  void ShowCommandHelp(const Command& command);

 private:
  Outcome EndWith(const base::Error& error);
  const Command* Find(std::string_view name) const;
  Outcome RunCommand(const Command& command, const std::vector<std::string>& args);
  base::Error Help(const Invocation& invocation);
};

}  // namespace plugin::cli
