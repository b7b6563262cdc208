#include "sdk/skyrel/configuration/config_helpers/config_helpers.hpp"

#include "platform/environment.hpp"
#include "platform/paths.hpp"
#include "sdk/common/file_helpers/file_helpers.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::skyrel::configuration::config_helpers {
namespace {

std::string HomeDir() {
  std::string home = HomeEnv().Get();
  return home.empty() ? UserHomeDir() : home;
}

}  // namespace

std::string UserHomeDir() {
  platform::Environment& env = platform::ProcessEnvironment();
  std::string home = env.Get("HOMEDRIVE") + env.Get("HOMEPATH");
  if (!home.empty()) return home;
  home = env.Get("USERPROFILE");
  if (!home.empty()) return home;
  // Without these, the tokens would land in ".skyrel" under whatever folder
  // the command runs in; the user's real home is the right place.
  return platform::OsHomeDir();
}

std::string ConfigDir() {
  std::string dir = ConfigHomeEnv().Get();
  if (!dir.empty()) return dir;
  const std::string home = HomeDir();
  std::string veltocloud = platform::JoinPath({home, ".veltocloud"});
  if (common::file_helpers::FileExists(veltocloud)) return veltocloud;
  return platform::JoinPath({home, ".skyrel"});
}

std::string ConfigFilePath() { return platform::JoinPath({ConfigDir(), "config.json"}); }
std::string CFConfigDir() { return platform::JoinPath({ConfigDir(), ".cf"}); }
std::string CFConfigFilePath() { return platform::JoinPath({CFConfigDir(), "config.json"}); }
std::string PluginRepoDir() { return platform::JoinPath({ConfigDir(), "plugins"}); }
std::string PluginDir(std::string_view plugin_name) {
  return platform::JoinPath({PluginRepoDir(), plugin_name});
}

}  // namespace sdk::skyrel::configuration::config_helpers
