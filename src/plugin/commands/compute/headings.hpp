#pragma once

// The table headings of the image, server-instance and SSH key handlers,
// translated once in the locale chosen at start-up.

#include <string>

namespace plugin::commands::compute {

struct HeadingTexts {
  std::string Address, Arch, ContainerFormat, DiskFormat, Hypervisor, Type, OS, Description, Size,
      ConsoleURL, CPUCores, Memory, ProcessorType, Status, Created, LastUpdated, DiskSize,
      StorageType, Progress, ExternalAddress, InternalAddress, MacAddress, Fault, FaultCode,
      FaultDate, FaultMessage, FaultDetails, LastHealthUpdate, HealthReason, HealthStatus, ID,
      Image, Key, Name, Networks, Volumes, Path;
};
const HeadingTexts& Headings();

// Start-up, after the translation: the headings.
void Init();

}  // namespace plugin::commands::compute
