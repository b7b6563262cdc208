/*
 * Holds the translated table headings in one object that is filled on first use and shared by
 * reference from then on. Init forces that first use at start-up, so it has to run after the
 * translations are loaded; headings made earlier would keep their texts.
 */
#include "plugin/commands/compute/headings.hpp"

#include "plugin/i18n/i18n.hpp"

namespace plugin::commands::compute {

using i18n::T;

const HeadingTexts& Headings() {
  // Designated initializers must follow the order in which HeadingTexts declares its fields. A
  // field left out here would still compile and be an empty heading.
  static const HeadingTexts headings = {
      .Address = T("Address"),
      .Arch = T("Arch"),
      .ContainerFormat = T("Container Format"),
      .DiskFormat = T("Disk Format"),
      .Hypervisor = T("Hypervisor"),
      .Type = T("Type"),
      .OS = T("OS"),
      .Description = T("Description"),
      .Size = T("Size"),
      .ConsoleURL = T("Console URL"),
      .CPUCores = T("CPU Cores"),
      .Memory = T("Memory"),
      .ProcessorType = T("Processor Type"),
      .Status = T("Status"),
      .Created = T("Created"),
      .LastUpdated = T("Last Updated"),
      .DiskSize = T("Disk Size"),
      .StorageType = T("Storage Type"),
      .Progress = T("Progress"),
      .ExternalAddress = T("External Address"),
      .InternalAddress = T("Internal Address"),
      .MacAddress = T("Mac Address"),
      .Fault = T("Fault"),
      .FaultCode = T("Fault Code"),
      .FaultDate = T("Fault Date"),
      .FaultMessage = T("Fault Message"),
      .FaultDetails = T("Fault Details"),
      .LastHealthUpdate = T("Last Health Update"),
      .HealthReason = T("Health Reason"),
      .HealthStatus = T("Health Status"),
      .ID = T("ID"),
      .Image = T("Image"),
      .Key = T("Key"),
      .Name = T("Name"),
      .Networks = T("Networks"),
      .Volumes = T("Volumes"),
      .Path = T("Path"),
  };
  return headings;
}

// The result is dropped on purpose: the call matters for filling the static.
void Init() { Headings(); }

}  // namespace plugin::commands::compute
