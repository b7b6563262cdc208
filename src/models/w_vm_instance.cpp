/*
 * Describes the server instance records, from the nested parts (licenses, fault, health, network)
 * up to the full instance, its short form and the listing. Each descriptor is a function-local
 * static, which C++ initialises once even when several threads make the first call together. The
 * nested records have overloads of their own, so a key added to the network record, for example,
 * concerns the full instance, the short form and the network listing at once.
 */
#include "models/w_vm_instance.hpp"

#include "base/record/fields.hpp"

namespace models {

// Supplies the value list that WVMInstanceSysType takes as its template argument, which is why the
// sysType fields below carry no OneOf.
const std::vector<std::string>& WVMInstanceSysTypeValues::Get() {
  // Parsed from the JSON text on the first call and kept, so the returned reference stays valid
  // between calls.
  static const std::vector<std::string> values = EnumValues(R"(["m514","m716","unknown"])");
  return values;
}

// The four flags are Optional, so false differs from unset; the user count is a bare integer,
// where 0 covers both.
const Descriptor& Describe(const SoftwareLicenses*) {
  using R = SoftwareLicenses;
  static const Descriptor d{
      "SoftwareLicenses",
      {
          WhenSet<&R::OrvosKVT>("orvosKVT"),
          WhenSet<&R::OrvosLMW>("orvosLMW"),
          WhenSet<&R::OrvosZGN>("orvosZGN"),
          WhenSet<&R::OrvosYFX>("orvosYFX"),
          Plain<&R::OrvosYFXUsers>("orvosYFXUsers"),
      },
  };
  return d;
}

// Created is a bare DateTime but is listed as Always, while the other bare members are Plain; the
// same holds for creationDate and updatedDate in the instance records.
const Descriptor& Describe(const WVMInstanceFault*) {
  using R = WVMInstanceFault;
  static const Descriptor d{
      "WVMInstanceFault",
      {
          Plain<&R::Code>("code"),
          Always<&R::Created>("created"),
          Plain<&R::Details>("details"),
          Plain<&R::Message>("message"),
      },
  };
  return d;
}

const Descriptor& Describe(const WVMInstanceHealth*) {
  using R = WVMInstanceHealth;
  static const Descriptor d{
      "WVMInstanceHealth",
      {
          Plain<&R::LastUpdate>("lastUpdate"),
          Plain<&R::Reason>("reason"),
          Plain<&R::Status>("status"),
      },
  };
  return d;
}

// The keys ip and ipAddress belong to two separate members, and nothing here keeps them equal.
// Version is a number, so it starts at 0 where the text members start empty.
const Descriptor& Describe(const WVMInstanceNetwork*) {
  using R = WVMInstanceNetwork;
  static const Descriptor d{
      "WVMInstanceNetwork",
      {
          Plain<&R::ExternalIP>("externalIP"),
          Plain<&R::Href>("href"),
          Plain<&R::IP>("ip"),
          Plain<&R::IPAddress>("ipAddress"),
          Plain<&R::MacAddress>("macAddress"),
          Plain<&R::NetworkID>("networkID"),
          Plain<&R::NetworkName>("networkName"),
          Plain<&R::Type>("type"),
          Plain<&R::Version>("version"),
      },
  };
  return d;
}

// Addresses and networks are two lists of the same record type under different keys, each filled
// on its own. The values of procType are limited by the list given here, those of sysType by the
// member's type. The limits such as minmem and maxmem are bare numbers that start at 0, while
// memory and processors are Optional and can be unset.
const Descriptor& Describe(const WVMInstance*) {
  using R = WVMInstance;
  static const Descriptor d{
      "WVMInstance",
      {
          Always<&R::Addresses>("addresses"),
          Always<&R::CreationDate>("creationDate"),
          Required<&R::DiskSize>("diskSize"),
          WhenSet<&R::Fault>("fault"),
          WhenSet<&R::Health>("health"),
          Required<&R::ImageID>("imageID"),
          Plain<&R::Maxmem>("maxmem"),
          Plain<&R::Maxproc>("maxproc"),
          Required<&R::Memory>("memory"),
          WhenSet<&R::Migratable>("migratable"),
          Plain<&R::Minmem>("minmem"),
          Plain<&R::Minproc>("minproc"),
          Required<&R::NetworkIDs>("networkIDs"),
          Always<&R::Networks>("networks"),
          Required<&R::ProcType>("procType").OneOf(R"(["dedicated","shared"])"),
          Required<&R::Processors>("processors"),
          Plain<&R::Progress>("progress"),
          Required<&R::WvmInstanceID>("wvmInstanceID"),
          Required<&R::ServerName>("serverName"),
          WhenSet<&R::SoftwareLicenses>("softwareLicenses"),
          Required<&R::Status>("status"),
          Required<&R::StorageType>("storageType"),
          Plain<&R::SysType>("sysType"),
          Always<&R::UpdatedDate>("updatedDate"),
          Required<&R::VolumeIDs>("volumeIDs"),
      },
  };
  return d;
}

// Adds href to what WVMInstance has and leaves out sizing, storage and network ID members such as
// memory, processors and volumeIDs. The thirteen keys that both records share use the same field
// kinds in both, so a change to one of them belongs in both lists.
const Descriptor& Describe(const WVMInstanceReference*) {
  using R = WVMInstanceReference;
  static const Descriptor d{
      "WVMInstanceReference",
      {
          Always<&R::Addresses>("addresses"),
          Always<&R::CreationDate>("creationDate"),
          WhenSet<&R::Fault>("fault"),
          WhenSet<&R::Health>("health"),
          Required<&R::Href>("href"),
          Required<&R::ImageID>("imageID"),
          Always<&R::Networks>("networks"),
          Plain<&R::Progress>("progress"),
          Required<&R::WvmInstanceID>("wvmInstanceID"),
          Required<&R::ServerName>("serverName"),
          WhenSet<&R::SoftwareLicenses>("softwareLicenses"),
          Required<&R::Status>("status"),
          Plain<&R::SysType>("sysType"),
          Always<&R::UpdatedDate>("updatedDate"),
      },
  };
  return d;
}

const Descriptor& Describe(const WVMInstances*) {
  using R = WVMInstances;
  static const Descriptor d{
      "WVMInstances",
      {
          Required<&R::WvmInstances>("wvmInstances"),
      },
  };
  return d;
}

// Wraps the same network record that the instances carry in their networks member, here as the
// sole key of an object.
const Descriptor& Describe(const WVMInstanceNetworks*) {
  using R = WVMInstanceNetworks;
  static const Descriptor d{
      "WVMInstanceNetworks",
      {
          Required<&R::Networks>("networks"),
      },
  };
  return d;
}

}  // namespace models
