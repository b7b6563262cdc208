#pragma once

#include "models/w_vm_instance.hpp"

namespace models {

// The amounts of a cloud instance, used both for its limits and for its usage.
struct CloudInstanceUsageLimits {
  std::optional<double> InstanceMemory;
  std::optional<double> InstanceProcUnits;
  std::optional<double> Instances;
  std::optional<double> Memory;
  std::optional<int64_t> PeeringBandwidth;
  std::optional<int64_t> PeeringNetworks;
  std::optional<double> ProcUnits;
  std::optional<double> Processors;
  std::optional<double> Storage;
  std::optional<double> StorageSSD;
  std::optional<double> StorageStandard;
};
const Descriptor& Describe(const CloudInstanceUsageLimits*);

// One cloud instance of a tenant, in short.
struct CloudInstanceReference {
  std::optional<std::string> CloudInstanceID;
  std::optional<bool> Enabled;
  std::optional<std::string> Href;
  std::optional<bool> Initialized;
  std::optional<CloudInstanceUsageLimits> Limits;
  std::optional<std::string> Name;
  std::optional<std::string> Region;
};
const Descriptor& Describe(const CloudInstanceReference*);

// One cloud instance in full.
struct CloudInstance {
  std::optional<std::string> CloudInstanceID;
  std::optional<bool> Enabled;
  std::optional<bool> Initialized;
  std::optional<CloudInstanceUsageLimits> Limits;
  std::optional<std::string> Name;
  std::optional<std::string> OpenstackID;
  std::optional<RecordList<WVMInstanceReference>> WvmInstances;
  std::optional<std::string> Region;
  std::optional<std::string> TenantID;
  std::optional<CloudInstanceUsageLimits> Usage;
};
const Descriptor& Describe(const CloudInstance*);

// The request body of cloud-instance update: the new limits.
struct CloudInstanceUpdate {
  std::optional<double> Instances;
  std::optional<double> Memory;
  std::optional<double> ProcUnits;
  std::optional<double> Processors;
  std::optional<double> Storage;
};
const Descriptor& Describe(const CloudInstanceUpdate*);

}  // namespace models
