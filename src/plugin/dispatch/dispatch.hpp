#pragma once

// The command-line application of the plugin: every command of the table
// run by its row's handler behind the common pre-checks.

#include <map>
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
// synopsis, description, category and flags of the entry, and the action of
// its name.
std::vector<cli::Command> createActionCommands(const std::vector<commands::CommandEntry>& table,
                                               const std::map<std::string, cli::Action>& actions);

// Logged in, public cloud, a region targeted and supported here, a service
// instance targeted: the first check that fails prints its message with
// FailWithError and returns that error.
base::Error PreChecktRequirement(PluginContext& context, UI& ui, const cli::Invocation& invocation);
// Skipped for the commands that the table marks as needing no target.
base::Error checkServiceTarget(PluginContext& context, UI& ui, const cli::Invocation& invocation);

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
