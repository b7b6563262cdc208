#pragma once

// The command-line application of the plugin: every command of the table
// run by its row's handler behind the common pre-checks.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "plugin/cli/app.hpp"
#include "plugin/commands/commands.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::dispatch {

using sdk::plugin::PluginContext;
using sdk::skyrel::terminal::UI;

// The application "veltocloud wexor-iaas" on the context's standard
// streams, with one command per table entry, each running the pre-checks
// and then its row's handler with `ui` and `context`.
cli::App GetCliApp(PluginContext& context, UI& ui);

// The parser's commands of the table entries, in the table's order: name,
// synopsis, description, category and flags of the entry, and the action
// that `action_of` makes of the entry.
std::vector<cli::Command> createParserCommands(
    const std::vector<commands::CommandEntry>& table,
    const std::function<cli::Action(const commands::CommandEntry&)>& action_of);
// The program's parser commands: each one's action holds its entry, which
// `table` must outlive, and runs the pre-checks for the entry's target and
// then the entry's handler, with `context` and `ui`.
std::vector<cli::Command> createActionCommands(const std::vector<commands::CommandEntry>& table,
                                               PluginContext& context, UI& ui);

// Logged in, public cloud, a region targeted and supported here, a service
// instance targeted unless the command's `target` says it needs none: the
// first check that fails prints its message with FailWithError and returns
// that error.
base::Error PreChecktRequirement(PluginContext& context, UI& ui, commands::ServiceTarget target);
base::Error checkServiceTarget(PluginContext& context, UI& ui, commands::ServiceTarget target);

bool isStaging(PluginContext& context);
bool isStagingRegion(PluginContext& context);
bool isProdRegion(PluginContext& context);

// The supported regions of the production and the test cloud, translated
// once: texts that are searched and shown, never split.
const std::string& ProductionRegions();
const std::string& TestRegions();

// Start-up, after the translation: the two region lists.
void Init();

}  // namespace plugin::dispatch
