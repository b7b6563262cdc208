#pragma once

#include <string>
#include <string_view>

namespace sdk::skyrel::configuration::config_helpers {

// Where the host tool keeps its files, computed afresh from the environment
// on every call.
std::string ConfigDir();
std::string ConfigFilePath();
std::string CFConfigDir();
std::string CFConfigFilePath();
std::string PluginRepoDir();
std::string PluginDir(std::string_view plugin_name);
// HOMEDRIVE with HOMEPATH, else USERPROFILE, else the operating system's idea
// of the home (HOME, then the password database).
std::string UserHomeDir();

}  // namespace sdk::skyrel::configuration::config_helpers
