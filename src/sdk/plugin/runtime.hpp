#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "platform/host.hpp"
#include "sdk/plugin/plugin.hpp"
#include "sdk/plugin/plugin_context.hpp"

namespace sdk::plugin {

// The framework's entry: StartWithArgs with the process's arguments after
// the program name.
int Start(Plugin& plugin, const platform::Host& host, int argc, char** argv);

// Gives the exit status of the run on `host`. Exactly one argument
// "SendMetadata" (byte for byte) writes the plugin's metadata, with the
// framework's version as SDKVersion, on the host's standard output in one
// write: 0.
// Anything else is a command run: the context for the plugin's name over
// the host, SDKTranslate for the plugin's Locale of that context, then the
// plugin's Run with `args` unchanged, whose status it gives.
int StartWithArgs(Plugin& plugin, const platform::Host& host, const std::vector<std::string>& args);

// StartWithArgs with the context made by `make_context` in place of
// InitPluginContext.
using ContextFactory = std::function<std::unique_ptr<PluginContext>(const platform::Host& host,
                                                                    std::string_view pluginName)>;
int StartWithArgs(Plugin& plugin, const platform::Host& host, const std::vector<std::string>& args,
                  const ContextFactory& make_context);

// The error callback of the context's configuration repository: a failed
// load or save of the host's files stops the run with "configuration
// error: " and the error's text on standard error, exit status 2.
[[noreturn]] void ConfigurationErrorHandler(const base::Error& error);

}  // namespace sdk::plugin
