/*
 * Checks the version text and cuts the program's start path down to its file name, so that a
 * malformed version ends the run before any caller can use it.
 */
#include "plugin/metadata/metadata.hpp"

#include <optional>

#include "base/format.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"

namespace plugin::metadata {

base::Semver ParsedVersion(std::string_view text) {
  std::optional<base::Semver> v = base::ParseSemver(text);
  if (!v) platform::Stop(base::Format("plugin version '%s' is not a valid semver", {text}), 2);
  return *v;
}

std::string ProgramName(std::string_view path) { return platform::BaseName(path); }

}  // namespace plugin::metadata
