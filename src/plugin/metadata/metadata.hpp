#pragma once

// What the plugin says about itself: its name, its version and the name of
// the program file it runs from.

#include <string>
#include <string_view>

#include "base/semver.hpp"

namespace plugin::metadata {

inline constexpr std::string_view kPluginName = "wexor-iaas";
inline constexpr std::string_view kNamespace = "wx";

// The version text, set by the program's entry before anything reads it.
void SetVersionText(std::string text);
const std::string& VersionText();
// The version text as a semantic version. A text that is not one stops the
// process with "plugin version '%s' is not a valid semver", exit status 2.
base::Semver ParsedVersion();

// The program's file name (the last part of the path it was started by),
// shown in the application help.
void SetProgramName(std::string_view path);
const std::string& ProgramName();

}  // namespace plugin::metadata
