#pragma once

#include <string>
#include <string_view>

#include "platform/environment.hpp"
#include "platform/files.hpp"

namespace sdk::skyrel::configuration::config_helpers {

// Where the host tool keeps its files, computed afresh on every call from
// the environment and, for the choice of folder, what the file system holds.
std::string ConfigDir(const platform::Environment& environment, platform::FileSystem& files);
std::string ConfigFilePath(const platform::Environment& environment, platform::FileSystem& files);
std::string CFConfigDir(const platform::Environment& environment, platform::FileSystem& files);
std::string CFConfigFilePath(const platform::Environment& environment, platform::FileSystem& files);
std::string PluginRepoDir(const platform::Environment& environment, platform::FileSystem& files);
std::string PluginDir(const platform::Environment& environment, platform::FileSystem& files,
                      std::string_view plugin_name);
// HOMEDRIVE with HOMEPATH, else USERPROFILE, else the operating system's idea
// of the home (HOME, then the password database).
std::string UserHomeDir(const platform::Environment& environment);

}  // namespace sdk::skyrel::configuration::config_helpers
