/*
 * Builds the command table from the declared rows and derives from it the records that the host
 * receives. The table, the namespace description and the help template are each made on first use
 * and kept for the life of the process. T must therefore be set before the first call of their
 * accessors, as a later change of locale does not reach them.
 */
#include "plugin/commands/commands.hpp"

#include <algorithm>

#include "plugin/cli/help.hpp"
#include "plugin/i18n/i18n.hpp"

namespace plugin::commands {

using i18n::T;

std::string cliprefix() { return std::string(kCommandNamePlaceholder) + " wx "; }

std::vector<CommandEntry> getCommands() {
  std::vector<CommandEntry> table;
  for (const CommandRow& row : CommandRows()) {
    // Nothing is put between the name and the synopsis, so a synopsis that is not empty has to
    // begin with its own blank.
    CommandEntry entry{
        .name = std::string(row.name),
        .aliases = {},
        .usage = cliprefix() + std::string(row.name) + std::string(row.synopsis),
        .argument_help = row.argument_help.empty() ? std::string() : T(row.argument_help),
        .description = T(row.description),
        .category = std::string(row.category),
        .flags = {},
        .hidden = row.hidden,
        .target = row.target,
        .run = row.run,
    };
    if (!row.alias.empty()) entry.aliases.emplace_back(row.alias);
    const auto add = [&entry](const frame::FlagRow& f) {
      entry.flags.push_back({f.kind, std::string(f.name), T(f.help), {}});
    };
    // The row's own flags, then those that its step reads.
    for (const frame::FlagRow& f : row.flags) add(f);
    for (const frame::FlagRow& f : row.run.StepFlags()) add(f);
    table.push_back(std::move(entry));
  }
  // The sort is not stable: rows that share a name would end up in no defined order.
  std::sort(table.begin(), table.end(),
            [](const CommandEntry& a, const CommandEntry& b) { return a.name < b.name; });
  return table;
}

// Works on the table it is given and keeps its order. An entry's first alias alone is passed on,
// and an entry without aliases gets an empty one.
std::vector<sdk::plugin::Command> getPluginCommands(const std::vector<CommandEntry>& table) {
  std::vector<sdk::plugin::Command> out;
  for (const CommandEntry& entry : table) {
    std::vector<sdk::plugin::Flag> flags;
    for (const cli::Flag& f : entry.flags) {
      flags.push_back({.Name = f.name,
                       .Description = f.usage,
                       .HasValue = f.kind != cli::FlagKind::kBool,
                       .Hidden = false});
    }
    out.push_back({
        .Namespace = "wx",
        .Name = entry.name,
        .Alias = entry.aliases.empty() ? std::string() : entry.aliases.front(),
        .Aliases = std::nullopt,
        .Description = entry.description,
        .Usage = entry.usage + entry.argument_help,
        .Flags = std::move(flags),
        .Hidden = entry.hidden,
    });
  }
  return out;
}

std::vector<sdk::plugin::Command> GetPluginCommands() { return getPluginCommands(CommandTable()); }

const std::vector<CommandEntry>& CommandTable() {
  static const std::vector<CommandEntry> table = getCommands();
  return table;
}

const std::string& NamespaceDescription() {
  static const std::string text = T("Manage Velto Cloud Wexor Virtual Server service");
  return text;
}

const std::string& HelpTemplate() {
  // The translated headings become part of the template text, so a translation that contains "{{"
  // would be parsed as an action.
  static const std::string text = cli::CommandHelpTemplate(T("NAME:"), T("USAGE:"), T("OPTIONS:"));
  return text;
}

}  // namespace plugin::commands
