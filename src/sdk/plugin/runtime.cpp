#include "sdk/plugin/runtime.hpp"

#include "platform/process.hpp"
#include "sdk/i18n/i18n.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::plugin {
namespace {

void SendMetadata(PluginMetadata metadata) {
  const skyrel::VersionType& framework = skyrel::FrameworkVersion;
  metadata.SDKVersion = VersionType{framework.Major, framework.Minor, framework.Build};
  base::Result<std::string> json = MarshalMetadata(metadata);
  if (!json.ok()) platform::Stop(json.error.Text());
  // A failed write ends the run as failed on the way out (platform::Exit).
  (void)platform::Stdout().Write(json.value);
}

}  // namespace

void Start(Plugin& plugin, int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  StartWithArgs(plugin, args);
}

void StartWithArgs(Plugin& plugin, const std::vector<std::string>& args) {
  StartWithArgs(plugin, args, InitPluginContext);
}

void StartWithArgs(Plugin& plugin, const std::vector<std::string>& args,
                   const ContextFactory& make_context) {
  PluginMetadata metadata = plugin.GetMetadata();
  if (args.size() == 1 && args[0] == "SendMetadata") {
    SendMetadata(std::move(metadata));
    return;
  }
  std::unique_ptr<PluginContext> context = make_context(metadata.Name);
  const std::string locale = context->Locale();
  i18n::SetSDKTranslate(i18n::Tfunc({locale}));
  plugin.Run(*context, args);
}

void ConfigurationErrorHandler(const base::Error& error) {
  platform::Stop("configuration error: " + error.Text());
}

}  // namespace sdk::plugin
