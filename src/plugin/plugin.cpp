#include "plugin/plugin.hpp"

#include "base/format.hpp"
#include "base/semver.hpp"
#include "platform/process.hpp"

namespace plugin {
namespace {

std::string& Version() {
  static std::string text;
  return text;
}

base::Semver ParsedVersion() {
  std::optional<base::Semver> v = base::ParseSemver(VersionText());
  if (!v)
    platform::Stop(base::Format("plugin version '%s' is not a valid semver", {VersionText()}));
  return *v;
}

}  // namespace

void SetVersionText(std::string text) { Version() = std::move(text); }
const std::string& VersionText() { return Version(); }

sdk::plugin::PluginMetadata WexorIaasCliPlugin::GetMetadata() {
  const base::Semver version = ParsedVersion();
  sdk::plugin::PluginMetadata m;
  m.Name = "wexor-iaas";
  m.Version = {version.major, version.minor, version.patch};
  m.MinCliVersion = {0, 0, 1};
  m.Namespaces = std::vector<sdk::plugin::Namespace>{{
      .ParentName = "",
      .Name = "wx",
      .Aliases = std::nullopt,
      .Description = "Manage Velto Cloud Wexor Virtual Server service",
  }};
  // The command table fills this; until then the host learns of no command.
  m.Commands = std::vector<sdk::plugin::Command>{};
  return m;
}

void WexorIaasCliPlugin::Run(sdk::plugin::PluginContext&, const std::vector<std::string>&) {
  platform::Stop("wexor-iaas: commands are not available in this build", 1);
}

}  // namespace plugin
