#pragma once

// The command table of the namespace: every command with its alias,
// category, synopsis, argument help, flags and hidden mark, its texts
// translated in the locale chosen at start-up, sorted by name.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/call.hpp"
#include "sdk/plugin/plugin.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::commands {

// Whether a command works in the targeted service instance: the pre-checks
// demand a target before running one that does.
enum class ServiceTarget { kNeeded, kNotNeeded };

// One command as the table writes it: the one place where a command is
// declared. The description and the argument help are message ids; the
// argument help begins with two line ends and three blanks, or is empty.
// `flags` are the command's own; a list, show or delete step adds those it
// reads after them.
struct CommandRow {
  std::string_view name;
  std::string_view alias = {};  // empty for none
  std::string_view category;
  bool hidden = false;
  std::string_view description;
  std::string_view synopsis;  // what follows the prefix and the name
  std::string_view argument_help = {};
  std::vector<frame::FlagRow> flags = {};
  ServiceTarget target = ServiceTarget::kNeeded;
  frame::HandlerCall run;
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
  frame::HandlerCall run;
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
const std::string& NamespaceDescription();
const std::string& HelpTemplate();

}  // namespace plugin::commands
