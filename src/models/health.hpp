#pragma once

#include "models/record.hpp"

namespace models {

// The broker's health.
struct Health {
  Optional<std::string> Status;
};
const Descriptor& Describe(const Health*);

// The broker's build.
struct Version {
  std::string BuildDate;
  std::string GoVersion;
  std::string Hostname;
  std::string Version;
};
const Descriptor& Describe(const Version*);

}  // namespace models
