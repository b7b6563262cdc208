// Interim: the host configuration repository is not part of this build yet,
// so a command run cannot get a context and stops instead of running without
// the user's session.
#include <string>

#include "platform/process.hpp"
#include "sdk/plugin/plugin_context.hpp"

namespace sdk::plugin {

std::unique_ptr<PluginContext> InitPluginContext(std::string_view pluginName) {
  platform::Stop("the host configuration cannot be read by this build, so '" +
                 std::string(pluginName) + "' cannot run a command");
}

}  // namespace sdk::plugin
