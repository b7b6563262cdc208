#pragma once

// The command table of the namespace: every command with its alias,
// category, synopsis, argument help, flags and hidden mark, its texts
// translated in the locale chosen at start-up, sorted by name.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "sdk/plugin/plugin.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::commands {

// Whether a command works in the targeted service instance: the pre-checks
// demand a target before running one that does.
enum class ServiceTarget { kNeeded, kNotNeeded };

namespace frame {
struct Handler;
}

// What runs a command: it makes the command's handler for this one run and
// calls its method; the error decides how the process ends. It has no empty
// value, so a row of the table cannot leave its handler out.
class HandlerCall {
 public:
  // Runs the method on a handler record of its type made from `made`.
  using Function = base::Error (*)(const frame::Handler& made, const cli::Invocation& invocation);
  explicit constexpr HandlerCall(Function function) : function_(function) {}
  // The run of a command: a handler made by the one sequence of every
  // handler, for this call alone.
  base::Error operator()(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context,
                         const cli::Invocation& invocation) const;
  // The same on a handler that the caller made, for tests.
  base::Error On(const frame::Handler& made, const cli::Invocation& invocation) const {
    return function_(made, invocation);
  }

 private:
  Function function_;
};

namespace internal {
template <class Method>
struct HandlerOfMethod;
template <class H>
struct HandlerOfMethod<base::Error (H::*)(const cli::Invocation&) const> {
  using type = H;
};
}  // namespace internal

// The call of the handler method `Method`, base::Error (H::*)(const
// cli::Invocation&) const, of a handler record H (a frame::Handler).
template <auto Method>
HandlerCall Bind() {
  using H = typename internal::HandlerOfMethod<decltype(Method)>::type;
  return HandlerCall([](const frame::Handler& made, const cli::Invocation& invocation) {
    const H handler{made};
    return (handler.*Method)(invocation);
  });
}

// One flag as the table writes it: a flag declared for the command and its
// handler; `help` is a message id.
struct FlagRow {
  template <cli::FlagKind K>
  constexpr FlagRow(const cli::DeclaredFlag<K>& flag)  // NOLINT: a declaration is its row
      : kind(K), name(flag.name), help(flag.help) {}
  cli::FlagKind kind;
  std::string_view name;
  std::string_view help;
};

// One command as the table writes it: the one place where a command is
// declared. The description and the argument help are message ids; the
// argument help begins with two line ends and three blanks, or is empty.
struct CommandRow {
  std::string_view name;
  std::string_view alias = {};  // empty for none
  std::string_view category;
  bool hidden = false;
  std::string_view description;
  std::string_view synopsis;  // what follows the prefix and the name
  std::string_view argument_help = {};
  std::vector<FlagRow> flags = {};
  ServiceTarget target = ServiceTarget::kNeeded;
  HandlerCall run;
};

// The table as written: the nine category lists one after the other.
const std::vector<CommandRow>& CommandRows();

// A command of the table with its texts translated.
struct CommandEntry {
  std::string name;
  std::vector<std::string> aliases;
  std::string usage;  // the prefix, the name and the synopsis
  std::string argument_help;
  std::string description;
  std::string category;
  std::vector<cli::Flag> flags;
  bool hidden = false;
  ServiceTarget target = ServiceTarget::kNeeded;
  HandlerCall run;
};

// "${COMMAND_NAME} wx ": the host tool's name takes the placeholder's place
// when help is printed.
std::string cliprefix();
inline constexpr std::string_view kCommandNamePlaceholder = "${COMMAND_NAME}";

// The rows translated with T and sorted by name, byte by byte.
std::vector<CommandEntry> getCommands();

// The host's records of the commands: namespace "wx", the name, the first
// alias, the description, the synopsis followed by the argument help, the
// flags (HasValue for text and number flags; an empty list for none) and the
// hidden mark.
std::vector<sdk::plugin::Command> getPluginCommands(const std::vector<CommandEntry>& table);
std::vector<sdk::plugin::Command> GetPluginCommands();

// Start-up: translates the command table, the namespace description and
// the help template once, after T is set. Each accessor below also does so
// on its first use.
void Init();
const std::vector<CommandEntry>& CommandTable();
// The command of the table named `name`; none for a name it lacks.
const CommandEntry* FindCommand(std::string_view name);
const std::string& NamespaceDescription();
const std::string& HelpTemplate();

}  // namespace plugin::commands
