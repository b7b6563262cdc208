/*
 * Works out the paths of the configuration files and plugin folders from environment variables and
 * one look at the file system. Each path builds on ConfigDir, which takes an explicit override
 * first and otherwise picks a folder under the home that HomeDir finds. The functions only compute
 * paths and create nothing.
 */
#include "sdk/skyrel/configuration/config_helpers/config_helpers.hpp"

#include "platform/paths.hpp"
#include "sdk/common/file_helpers/file_helpers.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::skyrel::configuration::config_helpers {
namespace {

std::string HomeDir(const platform::Environment& environment) {
  std::string home = HomeEnv().Get(environment);
  return home.empty() ? UserHomeDir(environment) : home;
}

}  // namespace

std::string UserHomeDir(const platform::Environment& environment) {
  std::string home = environment.Get("HOMEDRIVE") + environment.Get("HOMEPATH");
  if (!home.empty()) return home;
  home = environment.Get("USERPROFILE");
  if (!home.empty()) return home;
  // Without these, the tokens would land in ".skyrel" under whatever folder
  // the command runs in; the user's real home is the right place.
  return platform::OsHomeDir(environment);
}

std::string ConfigDir(const platform::Environment& environment, platform::FileSystem& files) {
  std::string dir = ConfigHomeEnv().Get(environment);
  // The override is the configuration folder itself, so no ".skyrel" is appended to it.
  if (!dir.empty()) return dir;
  const std::string home = HomeDir(environment);
  std::string veltocloud = platform::JoinPath({home, ".veltocloud"});
  // An existing ".veltocloud" wins even when ".skyrel" exists too. With home "/home/u",
  // ConfigFilePath gives "/home/u/.veltocloud/config.json" if that folder is there, else
  // "/home/u/.skyrel/config.json".
  if (common::file_helpers::FileExists(files, veltocloud)) return veltocloud;
  return platform::JoinPath({home, ".skyrel"});
}

std::string ConfigFilePath(const platform::Environment& environment, platform::FileSystem& files) {
  return platform::JoinPath({ConfigDir(environment, files), "config.json"});
}

// The subfolder keeps the Cloud Foundry file apart from the host's own, as both are called
// "config.json".
std::string CFConfigDir(const platform::Environment& environment, platform::FileSystem& files) {
  return platform::JoinPath({ConfigDir(environment, files), ".cf"});
}

std::string CFConfigFilePath(const platform::Environment& environment,
                             platform::FileSystem& files) {
  return platform::JoinPath({CFConfigDir(environment, files), "config.json"});
}

std::string PluginRepoDir(const platform::Environment& environment, platform::FileSystem& files) {
  return platform::JoinPath({ConfigDir(environment, files), "plugins"});
}

std::string PluginDir(const platform::Environment& environment, platform::FileSystem& files,
                      std::string_view plugin_name) {
  return platform::JoinPath({PluginRepoDir(environment, files), plugin_name});
}

}  // namespace sdk::skyrel::configuration::config_helpers
