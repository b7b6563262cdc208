#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.hpp"
#include "plugin/cli/app.hpp"
#include "sdk/plugin/plugin.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin {

// Start-up of the plugin's packages, once, before the framework starts:
// the locale and T first (from the host's configuration, environment and
// standard output), then everything that is translated once.
void Init(const platform::Host& host);

// The plugin object that the program's entry hands to the framework, with
// the plugin's version text and the path the program was started by.
class WexorIaasCliPlugin : public sdk::plugin::Plugin {
 public:
  WexorIaasCliPlugin(std::string version_text, std::string_view program_path);

  // Stops the run (exit status 2) when the version text is not a semantic
  // version.
  sdk::plugin::PluginMetadata GetMetadata() override;
  // Runs one command line through the command-line application on the
  // context's host and gives its exit status. A usage error prints "FAILED"
  // and the error on standard error and gives 1. The trace is on for the
  // run alone.
  int Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) override;
  // The locale of the plugin's catalogues for the host's setting
  // (i18n::HostLocale), so that the framework's texts speak its language;
  // empty, as English, when the host sets none.
  std::string Locale(const sdk::plugin::PluginContext& context) override;

 private:
  std::string version_text_;
  std::string program_name_;
};

// The trace printer from VELTOCLOUD_TRACE, else SKYREL_TRACE, else the
// host's trace setting.
void initTrace(sdk::plugin::PluginContext& context);
// The plugin's help template, and a help printer that shows the host tool's
// name in place of "${COMMAND_NAME}" in every help the application prints.
void initCustomizedHelp(cli::App& app, sdk::plugin::PluginContext& context);

}  // namespace plugin
