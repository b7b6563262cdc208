#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "platform/environment.hpp"

namespace sdk::skyrel {

// The environment variables of one setting, in the order they are tried.
class Env {
 public:
  Env() = default;
  explicit Env(std::vector<std::string> names) : names_(std::move(names)) {}

  // The first non-empty value in `environment`; a variable set to the empty
  // text counts as unset.
  std::string Get(const platform::Environment& environment) const;
  // Sets every variable of the list; the first failure stops and is returned.
  base::Error Set(platform::Environment& environment, const std::string& value) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

Env newEnv(std::initializer_list<const char*> names);

// The framework's settings that can come from the environment.
const Env& TraceEnv();
const Env& ColorEnv();
const Env& VersionCheckEnv();
const Env& AnalyticsEnv();
const Env& HTTPTimeoutEnv();
const Env& APIKeyEnv();
const Env& HomeEnv();
const Env& ConfigHomeEnv();
const Env& CLIEnv();
const Env& PluginNamespaceEnv();

// Builds the lists; the start-up sequence calls it first. The accessors above
// also build them on first use, so the order cannot go wrong.
void InitEnvironmentLists();

// A version of the framework's own settings: "Major.Minor.Build", and the
// empty text for 0.0.0.
struct VersionType {
  int64_t Major = 0;
  int64_t Minor = 0;
  int64_t Build = 0;

  std::string String() const;
  bool operator==(const VersionType&) const = default;
};

// The framework's version, 0.2.0.
inline constexpr VersionType FrameworkVersion{0, 2, 0};

}  // namespace sdk::skyrel
