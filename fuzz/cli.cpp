// The command-line parser over the plugin's command table: any command line
// ends in help, a usage error, an exit or one command's action. The action
// of a command gets no argument that the line did not hold, and the line
// written back from what the action got (the command's name, each flag set
// as "--name=value", then "--" and the arguments) gives the same.
//
// Input: the command line after the program's name, one argument a line.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.hpp"
#include "checks.hpp"
#include "plugin/cli/app.hpp"
#include "plugin/commands/commands.hpp"
#include "plugin/dispatch/dispatch.hpp"
#include "support/fakes.hpp"

namespace {

namespace cli = plugin::cli;

struct Ran {
  const cli::Command* command = nullptr;
  cli::Invocation invocation;
};

// Runs the line in an application of the table whose actions only record
// what they get.
std::optional<Ran> Run(const std::vector<std::string>& line) {
  static std::optional<Ran> ran;
  static const std::vector<cli::Command> commands = [] {
    std::map<std::string, cli::Action> actions;
    for (const plugin::commands::CommandEntry& entry : plugin::commands::CommandTable()) {
      actions[entry.name] = [name = entry.name](const cli::Invocation& invocation) {
        for (const cli::Command& c : commands) {
          if (c.name == name) ran = Ran{&c, invocation};
        }
        return base::Error();
      };
    }
    return plugin::dispatch::createActionCommands(plugin::commands::CommandTable(), actions);
  }();

  testing_support::CapturedStream out, err;
  cli::App app;
  app.out = &out;
  app.err = &err;
  app.name = "wexor-iaas";
  app.commands = commands;
  app.command_help_template = plugin::commands::HelpTemplate();
  ran.reset();
  (void)app.Run(line);
  return ran;
}

std::string NumberText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "+inf" : "-inf";
  return base::json::FormatNumber(d);
}

bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The line that gives `ran` again.
std::vector<std::string> LineOf(const Ran& ran) {
  std::vector<std::string> line = {"wexor-iaas", ran.command->name};
  for (const cli::Flag& flag : ran.command->flags) {
    if (!ran.invocation.IsSet(flag.name)) continue;
    const cli::Invocation& given = ran.invocation;
    const std::string value = flag.kind == cli::FlagKind::kBool
                                  ? (given.Value(cli::SwitchFlag{flag.name}) ? "true" : "false")
                              : flag.kind == cli::FlagKind::kNumber
                                  ? NumberText(given.Value(cli::NumberFlag{flag.name}))
                                  : given.Value(cli::TextFlag{flag.name});
    line.push_back("--" + flag.name + "=" + value);
  }
  line.push_back("--");
  line.insert(line.end(), ran.invocation.Args().begin(), ran.invocation.Args().end());
  return line;
}

bool SameInvocation(const Ran& a, const Ran& b) {
  if (a.command != b.command || a.invocation.Args() != b.invocation.Args()) return false;
  for (const cli::Flag& flag : a.command->flags) {
    const cli::Invocation& x = a.invocation;
    const cli::Invocation& y = b.invocation;
    const cli::TextFlag text{flag.name};
    const cli::SwitchFlag switched{flag.name};
    const cli::NumberFlag number{flag.name};
    if (x.IsSet(flag.name) != y.IsSet(flag.name) || x.Value(text) != y.Value(text) ||
        x.Value(switched) != y.Value(switched) || !SameNumber(x.Value(number), y.Value(number))) {
      return false;
    }
  }
  return true;
}

std::string Joined(const std::vector<std::string>& line) {
  std::string out;
  for (const std::string& arg : line) out += arg + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> line = fuzz::Split(fuzz::AsText(data, size), '\n');
  line.insert(line.begin(), "wexor-iaas");
  const std::optional<Ran> ran = Run(line);
  if (!ran) return 0;

  for (const std::string& arg : ran->invocation.Args()) {
    fuzz::Require(std::find(line.begin() + 1, line.end(), arg) != line.end(),
                  "an action gets only arguments of its command line", Joined(line), arg);
  }
  const std::vector<std::string> again = LineOf(*ran);
  const std::optional<Ran> rerun = Run(again);
  fuzz::Require(rerun && SameInvocation(*ran, *rerun),
                "the line written back from an invocation gives the same invocation", Joined(line),
                Joined(again));
  return 0;
}
