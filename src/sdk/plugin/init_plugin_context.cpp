/*
 * Builds a plugin's context from the host's environment and files, moving the configuration
 * repository into it, and derives the HTTP timeout from the setting of a finished context.
 */
#include <algorithm>

#include "sdk/plugin/plugin_context.hpp"
#include "sdk/plugin/plugin_context_impl.hpp"
#include "sdk/plugin/runtime.hpp"
#include "sdk/skyrel/configuration/config_helpers/config_helpers.hpp"

namespace sdk::plugin {

std::chrono::milliseconds HTTPClientTimeout(const PluginContext& context) {
  // The most whole seconds that still fit once counted in milliseconds; a larger setting is capped
  // here so that the conversion on return cannot overflow.
  constexpr int64_t kMostSeconds = std::chrono::milliseconds::max().count() / 1000;
  // A setting of 0 or below gives 60 seconds.
  const int64_t seconds = context.HTTPTimeout() > 0 ? context.HTTPTimeout() : 60;
  return std::chrono::seconds(std::min(seconds, kMostSeconds));
}

std::unique_ptr<PluginContext> InitPluginContext(const platform::Host& host,
                                                 std::string_view pluginName) {
  // Any load or save failure of the host files ends the run at once.
  core_config::ReadWriter repository =
      core_config::NewCoreConfig(*host.environment, *host.files, ConfigurationErrorHandler);
  return createPluginContext(
      host,
      skyrel::configuration::config_helpers::PluginDir(*host.environment, *host.files, pluginName),
      std::move(repository));
}

}  // namespace sdk::plugin
