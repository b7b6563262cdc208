#pragma once

#include "models/record.hpp"

namespace models {

// The cores and memory of one host of a hardware platform, with the host's numeric id.
struct HostResources {
  Optional<double> Cores;
  Optional<int64_t> ID;
  Optional<int64_t> Memory;
};
const Descriptor& Describe(const HostResources*);

// One hardware platform (a system type) with its sizing figures and the resources of its hosts.
struct HardwarePlatform {
  std::string Description;
  Optional<RecordList<HostResources>> HostsResources;
  double Memory = 0;
  double ProcessorMemoryRatio = 0;
  double Processors = 0;
  double SharedProcessorStep = 0;
  std::string Type;
};
const Descriptor& Describe(const HardwarePlatform*);

// The hardware platforms by name, written and read as one JSON object.
using HardwarePlatforms = std::map<std::string, HardwarePlatform>;

}  // namespace models
