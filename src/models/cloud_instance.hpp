#pragma once

#include "models/w_vm_instance.hpp"

namespace models {

// The amounts of a cloud instance, used both for its limits and for its usage.
struct CloudInstanceUsageLimits {
  Optional<double> InstanceMemory;
  Optional<double> InstanceProcUnits;
  Optional<double> Instances;
  Optional<double> Memory;
  Optional<int64_t> PeeringBandwidth;
  Optional<int64_t> PeeringNetworks;
  Optional<double> ProcUnits;
  Optional<double> Processors;
  Optional<double> Storage;
  Optional<double> StorageSSD;
  Optional<double> StorageStandard;
};
const Descriptor& Describe(const CloudInstanceUsageLimits*);

// One cloud instance of a tenant, in short.
struct CloudInstanceReference {
  Optional<std::string> CloudInstanceID;
  Optional<bool> Enabled;
  Optional<std::string> Href;
  Optional<bool> Initialized;
  Optional<CloudInstanceUsageLimits> Limits;
  Optional<std::string> Name;
  Optional<std::string> Region;
};
const Descriptor& Describe(const CloudInstanceReference*);

// One cloud instance in full.
struct CloudInstance {
  Optional<std::string> CloudInstanceID;
  Optional<bool> Enabled;
  Optional<bool> Initialized;
  Optional<CloudInstanceUsageLimits> Limits;
  Optional<std::string> Name;
  Optional<std::string> OpenstackID;
  Optional<RecordList<WVMInstanceReference>> WvmInstances;
  Optional<std::string> Region;
  Optional<std::string> TenantID;
  Optional<CloudInstanceUsageLimits> Usage;
};
const Descriptor& Describe(const CloudInstance*);

// The request body of cloud-instance update: the new limits.
struct CloudInstanceUpdate {
  Optional<double> Instances;
  Optional<double> Memory;
  Optional<double> ProcUnits;
  Optional<double> Processors;
  Optional<double> Storage;
};
const Descriptor& Describe(const CloudInstanceUpdate*);

}  // namespace models
