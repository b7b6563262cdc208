/*
 * Maps the JSON keys of hardware platforms and their hosts onto struct members; a platform's name
 * is not among them, since it is the key in the HardwarePlatforms map.
 */
#include "models/hardware_platform.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const HostResources*) {
  using R = HostResources;
  static const Descriptor d{
      "HostResources",
      {
          Required<&R::Cores>("cores"),
          Required<&R::ID>("id"),
          Required<&R::Memory>("memory"),
      },
  };
  return d;
}

// The figures are doubles that start at 0, and the double codec leaves its target alone on null,
// so 0 can also mean not given.
const Descriptor& Describe(const HardwarePlatform*) {
  using R = HardwarePlatform;
  static const Descriptor d{
      "HardwarePlatform",
      {
          Plain<&R::Description>("description"),
          Always<&R::HostsResources>("hostsResources"),
          Plain<&R::Memory>("memory"),
          Plain<&R::ProcessorMemoryRatio>("processorMemoryRatio"),
          Plain<&R::Processors>("processors"),
          Plain<&R::SharedProcessorStep>("sharedProcessorStep"),
          Plain<&R::Type>("type"),
      },
  };
  return d;
}

}  // namespace models
