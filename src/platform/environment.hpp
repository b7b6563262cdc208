#pragma once

#include <string>
#include <string_view>

#include "base/error.hpp"

namespace platform {

// The process environment. Tests install a map in its place.
class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; an unset variable reads as the empty text.
  virtual std::string Get(std::string_view name) const = 0;
  virtual base::Error Set(std::string_view name, std::string_view value) = 0;
};

// The environment in effect: the process's, unless a test installed another.
Environment& ProcessEnvironment();
// Installs `env` (not owned) in place of the process's; nullptr restores it.
void SetProcessEnvironment(Environment* env);

}  // namespace platform
