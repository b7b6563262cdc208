/*
 * Turns a command line into printed help, a version line or an action's run, and into an exit
 * status. Run parses the global flags, takes the first remaining word as the command name and
 * passes the rest to RunCommand, which parses that command's own flags and calls its action. Usage
 * errors come back in the Outcome, while other errors are printed by EndWith. Help texts are built
 * as template records and handed to help_printer.
 */
#include "plugin/cli/app.hpp"

#include <algorithm>
#include <map>

#include "base/format.hpp"
#include "base/strings.hpp"
#include "platform/process.hpp"

namespace plugin::cli {
namespace {

const Flag& HelpFlag() {
  static const Flag flag{FlagKind::kBool, "help", "show help", {"h"}};
  return flag;
}

const std::vector<Flag>& GlobalFlags() {
  static const std::vector<Flag> flags = {
      HelpFlag(),
      {FlagKind::kBool, "version", "print the version", {"v"}},
  };
  return flags;
}

// Find returns this one static object for "help" and "h", and RunCommand recognizes it by its
// address, so it must be passed on by reference, not copied.
const Command& HelpCommand() {
  static const Command command{
      .name = "help",
      .aliases = {"h"},
      .usage = "Shows a list of commands or help for one command",
      .description = "Shows a list of commands or help for one command",
  };
  return command;
}

constexpr std::string_view kIncorrectUsage = "Incorrect Usage.\n\n";

base::Error NoHelpTopic(std::string_view name) {
  return NewExitError(base::Format("No help topic for '%v'", {name}), 3);
}

Outcome UsageError(base::Error error) { return {.status = 1, .usage_error = std::move(error)}; }

std::string Names(const Command& command) {
  std::vector<std::string> names{command.name};
  names.insert(names.end(), command.aliases.begin(), command.aliases.end());
  return base::Join(names, ", ");
}

TemplateValue FlagLines(const std::vector<Flag>& flags) {
  std::vector<TemplateValue> lines;
  for (const Flag& f : flags) lines.emplace_back(HelpLine(f));
  return TemplateValue::List(std::move(lines));
}

TemplateValue CommandLine(const Command& command) {
  return TemplateValue::Record({{"Names", Names(command)}, {"Usage", command.usage}});
}

}  // namespace

base::Error NewExitError(std::string message, int status) {
  return base::Error::Make<ExitError>(std::move(message), status);
}

// An ExitError with an empty message sets the status without printing anything; an error of
// another kind gives status 1.
Outcome App::EndWith(const base::Error& error) {
  const std::string text = error.Text();
  if (!text.empty()) (void)err->Write(text + "\n");
  const ExitError* exit = error.As<ExitError>();
  return {.status = exit ? exit->status() : 1, .usage_error = {}};
}

Outcome App::Run(const std::vector<std::string>& args) {
  // With no arguments at all, `rest` is built from an empty range, since begin() + 1 would step
  // past the end.
  const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
  // Parsing stops at the first word that is not a flag, so flags after the command name are left
  // for RunCommand.
  base::Result<ParsedFlags> global = ParseFlags(GlobalFlags(), rest);
  if (!global.ok()) {
    (void)out->Write(kIncorrectUsage);
    ShowAppHelp();
    return UsageError(global.error());
  }
  const auto is_on = [&](const char* flag) {
    // Both global flags are of kind kBool, so a stored value holds a bool and std::get cannot
    // throw.
    auto it = global.value().values.find(flag);
    return it != global.value().values.end() && std::get<bool>(it->second);
  };
  if (is_on("help")) {
    ShowAppHelp();
    return {};
  }
  if (is_on("version")) {
    (void)out->Write(base::Format("%v version %v\n", {name, version}));
    return {};
  }
  const std::vector<std::string>& words = global.value().rest;
  if (words.empty()) {
    ShowAppHelp();
    return {};
  }
  const Command* command = Find(words.front());
  if (command == nullptr) return EndWith(NoHelpTopic(words.front()));
  return RunCommand(*command, std::vector<std::string>(words.begin() + 1, words.end()));
}

const Command* App::Find(std::string_view name) const {
  const Command& help = HelpCommand();
  // The built-in help is looked up first, so an entry of `commands` cannot take over the names
  // "help" and "h".
  if (help.name == name || help.aliases.front() == name) return &help;
  for (const Command& c : commands) {
    if (c.name == name || std::find(c.aliases.begin(), c.aliases.end(), name) != c.aliases.end()) {
      return &c;
    }
  }
  return nullptr;
}

Outcome App::RunCommand(const Command& command, const std::vector<std::string>& args) {
  std::vector<Flag> flags = command.flags;
  // Coming last, the help flag yields the short name "h" to a command's own flag that uses it.
  flags.push_back(HelpFlag());
  // Moving the flags ahead lets them be written after positional arguments, where ParseFlags would
  // otherwise stop.
  base::Result<ParsedFlags> parsed = ParseFlags(flags, ReorderArgs(args));
  if (!parsed.ok()) {
    (void)out->Write(kIncorrectUsage);
    ShowCommandHelp(command);
    return UsageError(parsed.error());
  }
  auto help = parsed.value().values.find("help");
  if (help != parsed.value().values.end() && std::get<bool>(help->second)) {
    ShowCommandHelp(command);
    return {};
  }
  // The action never sees the help flag: "--help=false" runs the command as if it had not been
  // given.
  parsed.value().values.erase("help");
  const Invocation invocation(command.name, std::move(parsed.value().rest),
                              std::move(parsed.value().values));
  // A command without an action does nothing and ends with status 0.
  base::Error error = &command == &HelpCommand() ? Help(invocation)
                      : command.action           ? command.action(invocation)
                                                 : base::Error();
  if (error) return EndWith(error);
  return {};
}

base::Error App::Help(const Invocation& invocation) {
  if (invocation.Args().empty()) {
    ShowAppHelp();
    return {};
  }
  const Command* topic = Find(invocation.Args().front());
  if (topic == nullptr) return NoHelpTopic(invocation.Args().front());
  ShowCommandHelp(*topic);
  return {};
}

// The map puts the categories in order of name, while the commands within each keep their order in
// `commands`. Commands without a category follow the help command.
void App::ShowAppHelp() {
  std::map<std::string, std::vector<TemplateValue>> categories;
  std::vector<TemplateValue> uncategorized{CommandLine(HelpCommand())};
  for (const Command& c : commands) {
    (c.category.empty() ? uncategorized : categories[c.category]).push_back(CommandLine(c));
  }
  std::vector<TemplateValue> grouped;
  for (auto& [category, lines] : categories) {
    grouped.push_back(TemplateValue::Record(
        {{"Name", category}, {"Commands", TemplateValue::List(std::move(lines))}}));
  }
  const TemplateValue data = TemplateValue::Record({
      {"Name", name},
      {"Usage", usage},
      {"HelpName", help_name},
      {"Version", version},
      {"Uncategorized", TemplateValue::List(std::move(uncategorized))},
      {"Categories", TemplateValue::List(std::move(grouped))},
      {"Flags", FlagLines(GlobalFlags())},
  });
  help_printer(*out, *err, kAppHelpTemplate, data);
}

// Lists the command's declared flags only; the help flag that RunCommand adds is not among them.
void App::ShowCommandHelp(const Command& command) {
  std::vector<TemplateValue> aliases(command.aliases.begin(), command.aliases.end());
  const TemplateValue data = TemplateValue::Record({
      {"Name", command.name},
      {"Aliases", TemplateValue::List(std::move(aliases))},
      {"Description", command.description},
      {"Usage", command.usage},
      {"VisibleFlags", FlagLines(command.flags)},
  });
  help_printer(*out, *err, command_help_template, data);
}

}  // namespace plugin::cli
