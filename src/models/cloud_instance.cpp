/*
 * Maps the JSON keys of cloud instances and of their update body onto struct members.
 * CloudInstanceReference and CloudInstance both embed CloudInstanceUsageLimits, so a change to
 * that table alters the limits of either and the usage of the full record. CloudInstanceUpdate
 * repeats five of the amounts in a table of its own.
 */
#include "models/cloud_instance.hpp"

#include "base/record/fields.hpp"

namespace models {

// The five amounts marked Required are the same five that CloudInstanceUpdate carries; the other
// six are WhenSet, and the update has no member for them.
const Descriptor& Describe(const CloudInstanceUsageLimits*) {
  using R = CloudInstanceUsageLimits;
  static const Descriptor d{
      "CloudInstanceUsageLimits",
      {
          WhenSet<&R::InstanceMemory>("instanceMemory"),
          WhenSet<&R::InstanceProcUnits>("instanceProcUnits"),
          Required<&R::Instances>("instances"),
          Required<&R::Memory>("memory"),
          WhenSet<&R::PeeringBandwidth>("peeringBandwidth"),
          WhenSet<&R::PeeringNetworks>("peeringNetworks"),
          Required<&R::ProcUnits>("procUnits"),
          Required<&R::Processors>("processors"),
          Required<&R::Storage>("storage"),
          WhenSet<&R::StorageSSD>("storageSSD"),
          WhenSet<&R::StorageStandard>("storageStandard"),
      },
  };
  return d;
}

const Descriptor& Describe(const CloudInstanceReference*) {
  using R = CloudInstanceReference;
  static const Descriptor d{
      "CloudInstanceReference",
      {
          Required<&R::CloudInstanceID>("cloudInstanceID"),
          Required<&R::Enabled>("enabled"),
          Required<&R::Href>("href"),
          Required<&R::Initialized>("initialized"),
          Required<&R::Limits>("limits"),
          Required<&R::Name>("name"),
          Required<&R::Region>("region"),
      },
  };
  return d;
}

// Differs from the short form in having no href, but openstackID, wvmInstances, tenantID and usage
// as well.
const Descriptor& Describe(const CloudInstance*) {
  using R = CloudInstance;
  static const Descriptor d{
      "CloudInstance",
      {
          Required<&R::CloudInstanceID>("cloudInstanceID"),
          Required<&R::Enabled>("enabled"),
          Required<&R::Initialized>("initialized"),
          Required<&R::Limits>("limits"),
          Required<&R::Name>("name"),
          Required<&R::OpenstackID>("openstackID"),
          Required<&R::WvmInstances>("wvmInstances"),
          Required<&R::Region>("region"),
          Required<&R::TenantID>("tenantID"),
          Required<&R::Usage>("usage"),
      },
  };
  return d;
}

// Each amount is an Optional, so a new limit of 0 stays distinct from a limit that is not given.
const Descriptor& Describe(const CloudInstanceUpdate*) {
  using R = CloudInstanceUpdate;
  static const Descriptor d{
      "CloudInstanceUpdate",
      {
          WhenSet<&R::Instances>("instances"),
          WhenSet<&R::Memory>("memory"),
          WhenSet<&R::ProcUnits>("procUnits"),
          WhenSet<&R::Processors>("processors"),
          WhenSet<&R::Storage>("storage"),
      },
  };
  return d;
}

}  // namespace models
