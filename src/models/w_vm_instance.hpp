#pragma once

#include "models/record.hpp"

namespace models {

// The server model of an instance, a text with an enumeration of its own.
struct WVMInstanceSysTypeValues {
  static const std::vector<std::string>& Get();
};
using WVMInstanceSysType = EnumeratedText<WVMInstanceSysTypeValues>;

// The licensed programs of the Orvos operating system that a server instance carries, the member
// softwareLicenses of WVMInstance, WVMInstanceReference, WVMInstanceCreate and WVMInstanceUpdate:
// one flag per program (KVT, LMW, ZGN and YFX) and the number of YFX users.
struct SoftwareLicenses {
  Optional<bool> OrvosKVT;
  Optional<bool> OrvosLMW;
  Optional<bool> OrvosZGN;
  Optional<bool> OrvosYFX;
  int64_t OrvosYFXUsers = 0;
};
const Descriptor& Describe(const SoftwareLicenses*);

// The fault of an instance, when it has one.
struct WVMInstanceFault {
  double Code = 0;
  base::DateTime Created;
  std::string Details;
  std::string Message;
};
const Descriptor& Describe(const WVMInstanceFault*);

// The health of an instance.
struct WVMInstanceHealth {
  std::string LastUpdate;
  std::string Reason;
  std::string Status;
};
const Descriptor& Describe(const WVMInstanceHealth*);

// One network interface of an instance.
struct WVMInstanceNetwork {
  std::string ExternalIP;
  std::string Href;
  std::string IP;
  std::string IPAddress;
  std::string MacAddress;
  std::string NetworkID;
  std::string NetworkName;
  std::string Type;
  double Version = 0;
};
const Descriptor& Describe(const WVMInstanceNetwork*);

// One server instance in full.
struct WVMInstance {
  Optional<RecordList<WVMInstanceNetwork>> Addresses;
  base::DateTime CreationDate;
  Optional<double> DiskSize;
  Optional<WVMInstanceFault> Fault;
  Optional<WVMInstanceHealth> Health;
  Optional<std::string> ImageID;
  double Maxmem = 0;
  double Maxproc = 0;
  Optional<double> Memory;
  Optional<bool> Migratable;
  double Minmem = 0;
  double Minproc = 0;
  Optional<TextList> NetworkIDs;
  Optional<RecordList<WVMInstanceNetwork>> Networks;
  Optional<std::string> ProcType;
  Optional<double> Processors;
  double Progress = 0;
  Optional<std::string> WvmInstanceID;
  Optional<std::string> ServerName;
  Optional<models::SoftwareLicenses> SoftwareLicenses;
  Optional<std::string> Status;
  Optional<std::string> StorageType;
  WVMInstanceSysType SysType;
  base::DateTime UpdatedDate;
  Optional<TextList> VolumeIDs;
};
const Descriptor& Describe(const WVMInstance*);

// The instances of a creation reply, written and read as one JSON array.
using WVMInstanceList = RecordList<WVMInstance>;

// One server instance in short.
struct WVMInstanceReference {
  Optional<RecordList<WVMInstanceNetwork>> Addresses;
  base::DateTime CreationDate;
  Optional<WVMInstanceFault> Fault;
  Optional<WVMInstanceHealth> Health;
  Optional<std::string> Href;
  Optional<std::string> ImageID;
  Optional<RecordList<WVMInstanceNetwork>> Networks;
  double Progress = 0;
  Optional<std::string> WvmInstanceID;
  Optional<std::string> ServerName;
  Optional<models::SoftwareLicenses> SoftwareLicenses;
  Optional<std::string> Status;
  WVMInstanceSysType SysType;
  base::DateTime UpdatedDate;
};
const Descriptor& Describe(const WVMInstanceReference*);

// The instance listing.
struct WVMInstances {
  Optional<RecordList<WVMInstanceReference>> WvmInstances;
};
const Descriptor& Describe(const WVMInstances*);

// The networks of an instance.
struct WVMInstanceNetworks {
  Optional<RecordList<WVMInstanceNetwork>> Networks;
};
const Descriptor& Describe(const WVMInstanceNetworks*);

}  // namespace models
