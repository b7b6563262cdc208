#include "plugin/metadata/metadata.hpp"

#include <optional>

#include "base/format.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"

namespace plugin::metadata {
namespace {

std::string& Version() {
  static std::string text;
  return text;
}

std::string& Program() {
  static std::string name = std::string(kPluginName);
  return name;
}

}  // namespace

void SetVersionText(std::string text) { Version() = std::move(text); }
const std::string& VersionText() { return Version(); }

base::Semver ParsedVersion() {
  std::optional<base::Semver> v = base::ParseSemver(VersionText());
  if (!v) {
    platform::Stop(base::Format("plugin version '%s' is not a valid semver", {VersionText()}), 2);
  }
  return *v;
}

void SetProgramName(std::string_view path) { Program() = platform::BaseName(path); }
const std::string& ProgramName() { return Program(); }

}  // namespace plugin::metadata
