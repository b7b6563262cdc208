/*
 * Turns a process start into one of two runs: a metadata reply or a plugin command. The overloads
 * of StartWithArgs narrow down to the one that takes a context factory, and the exit status
 * travels back up as their return value.
 */
#include "sdk/plugin/runtime.hpp"

#include "platform/process.hpp"
#include "sdk/i18n/i18n.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::plugin {
namespace {

// Takes a copy because the framework's version replaces whatever SDKVersion the plugin filled in.
// If the metadata can't be turned into JSON, standard output stays empty and the status is 2.
int SendMetadata(PluginMetadata metadata, const platform::Host& host) {
  const skyrel::VersionType& framework = skyrel::FrameworkVersion;
  metadata.SDKVersion = VersionType{framework.Major, framework.Minor, framework.Build};
  base::Result<std::string> json = MarshalMetadata(metadata);
  if (!json.ok()) {
    (void)host.err->Write(json.error().Text() + "\n");
    return 2;
  }
  // A failed write fails the run on the way out (platform::FinishRun).
  (void)host.out->Write(json.value());
  return 0;
}

}  // namespace

int Start(Plugin& plugin, const platform::Host& host, int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return StartWithArgs(plugin, host, args);
}

int StartWithArgs(Plugin& plugin, const platform::Host& host,
                  const std::vector<std::string>& args) {
  return StartWithArgs(plugin, host, args, InitPluginContext);
}

int StartWithArgs(Plugin& plugin, const platform::Host& host, const std::vector<std::string>& args,
                  const ContextFactory& make_context) {
  PluginMetadata metadata = plugin.GetMetadata();
  // Answered before a context is made, so this reply doesn't depend on the host configuration.
  if (args.size() == 1 && args[0] == "SendMetadata") return SendMetadata(std::move(metadata), host);
  std::unique_ptr<PluginContext> context = make_context(host, metadata.Name);
  const std::string locale = plugin.Locale(*context);
  // Set before Run so that texts the command translates already use the plugin's locale.
  i18n::SetSDKTranslate(i18n::Tfunc({locale}));
  return plugin.Run(*context, args);
}

void ConfigurationErrorHandler(const base::Error& error) {
  platform::Stop("configuration error: " + error.Text());
}

}  // namespace sdk::plugin
