/*
 * Ties each setting to an ordered list of environment variable names and looks its value up
 * through that list. The lists live in one object built on first use, and the accessors hand out
 * references into it. Reading stops at the first name with a value, while writing goes through the
 * whole list.
 */
#include "sdk/skyrel/env.hpp"

namespace sdk::skyrel {

std::string Env::Get(const platform::Environment& environment) const {
  // List order is precedence: with VELTOCLOUD_TRACE empty and SKYREL_TRACE "true", the result is
  // "true".
  for (const std::string& name : names_) {
    std::string value = environment.Get(name);
    if (!value.empty()) return value;
  }
  return {};
}

base::Error Env::Set(platform::Environment& environment, const std::string& value) const {
  // Setting only a later name would not be enough, since Get would still return an earlier one.
  // After a failure the names already set keep the new value.
  for (const std::string& name : names_) {
    if (base::Error e = environment.Set(name, value)) return e;
  }
  return {};
}

Env newEnv(std::initializer_list<const char*> names) {
  return Env(std::vector<std::string>(names.begin(), names.end()));
}

namespace {

struct Lists {
  Env trace = newEnv({"VELTOCLOUD_TRACE", "SKYREL_TRACE"});
  Env color = newEnv({"VELTOCLOUD_COLOR", "SKYREL_COLOR"});
  Env version_check = newEnv({"VELTOCLOUD_VERSION_CHECK", "SKYREL_VERSION_CHECK"});
  Env analytics = newEnv({"VELTOCLOUD_ANALYTICS", "SKYREL_ANALYTICS"});
  Env http_timeout = newEnv({"VELTOCLOUD_HTTP_TIMEOUT", "SKYREL_HTTP_TIMEOUT"});
  Env api_key = newEnv({"VELTOCLOUD_API_KEY", "SKYREL_API_KEY"});
  Env home = newEnv({"VELTOCLOUD_HOME", "SKYREL_HOME"});
  Env config_home = newEnv({"VELTOCLOUD_CONFIG_HOME"});
  Env cli = newEnv({"VELTOCLOUD_CLI", "SKYREL_CLI"});
  Env plugin_namespace = newEnv({"VELTOCLOUD_PLUGIN_NAMESPACE", "SKYREL_PLUGIN_NAMESPACE"});
};

const Lists& All() {
  // A local static is initialised once, even when several threads make the first call together.
  static const Lists lists;
  return lists;
}

}  // namespace

const Env& TraceEnv() { return All().trace; }
const Env& ColorEnv() { return All().color; }
const Env& VersionCheckEnv() { return All().version_check; }
const Env& AnalyticsEnv() { return All().analytics; }
const Env& HTTPTimeoutEnv() { return All().http_timeout; }
const Env& APIKeyEnv() { return All().api_key; }
const Env& HomeEnv() { return All().home; }
const Env& ConfigHomeEnv() { return All().config_home; }
const Env& CLIEnv() { return All().cli; }
const Env& PluginNamespaceEnv() { return All().plugin_namespace; }

void InitEnvironmentLists() { (void)All(); }

std::string VersionType::String() const {
  if (Major == 0 && Minor == 0 && Build == 0) return {};
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

}  // namespace sdk::skyrel
