#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/cli/app.hpp"
#include "sdk/plugin/plugin.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin {

// Start-up of the plugin's packages, once, before the framework starts:
// the locale and T first, then everything that is translated once.
void Init();

// The plugin object that the program's entry hands to the framework.
class WexorIaasCliPlugin : public sdk::plugin::Plugin {
 public:
  // Stops the process (exit status 2) when the version text is not a
  // semantic version.
  sdk::plugin::PluginMetadata GetMetadata() override;
  // Runs one command line through the command-line application. A usage
  // error prints "FAILED" and the error on standard error and ends the
  // process with exit status 1; the commands end it themselves otherwise.
  void Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) override;

 private:
  std::unique_ptr<sdk::skyrel::terminal::UI> ui_;
};

// The trace printer from VELTOCLOUD_TRACE, else SKYREL_TRACE, else the
// host's trace setting.
void initTrace(sdk::plugin::PluginContext& context);
// The plugin's help template, and a help printer that shows the host tool's
// name in place of "${COMMAND_NAME}" in every help the application prints.
void initCustomizedHelp(cli::App& app, sdk::plugin::PluginContext& context);

}  // namespace plugin
