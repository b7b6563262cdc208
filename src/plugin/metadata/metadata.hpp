#pragma once

// What the plugin says about itself: its name, its version and the name of
// the program file it runs from.

#include <string>
#include <string_view>

#include "base/semver.hpp"

namespace plugin::metadata {

inline constexpr std::string_view kPluginName = "wexor-iaas";
inline constexpr std::string_view kNamespace = "wx";

// The version text as a semantic version. A text that is not one stops the
// run with "plugin version '%s' is not a valid semver", exit status 2.
base::Semver ParsedVersion(std::string_view text);

// The program's file name (the last part of the path it was started by),
// shown in the application help.
std::string ProgramName(std::string_view path);

}  // namespace plugin::metadata
