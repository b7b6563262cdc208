#pragma once

#include <string>
#include <string_view>

#include "base/error.hpp"

namespace platform {

// An environment of variables: the process's, or a test's map.
class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; an unset variable reads as the empty text.
  virtual std::string Get(std::string_view name) const = 0;
  virtual base::Error Set(std::string_view name, std::string_view value) = 0;
};

// The process's own environment. A variable that the system has no memory
// for is thrown as std::bad_alloc (ThrowIfOutOfMemory).
class RealEnvironment : public Environment {
 public:
  std::string Get(std::string_view name) const override;
  base::Error Set(std::string_view name, std::string_view value) override;
};

}  // namespace platform
