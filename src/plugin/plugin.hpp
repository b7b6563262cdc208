#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/plugin/plugin.hpp"

namespace plugin {

// The plugin's version text, set by the program's entry before anything
// reads it.
void SetVersionText(std::string text);
const std::string& VersionText();

// The plugin object the program's entry hands to the framework.
class WexorIaasCliPlugin : public sdk::plugin::Plugin {
 public:
  // Stops the process (exit status 2) when the version text is not a
  // semantic version.
  sdk::plugin::PluginMetadata GetMetadata() override;
  void Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) override;
};

}  // namespace plugin
