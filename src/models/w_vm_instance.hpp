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
  std::optional<bool> OrvosKVT;
  std::optional<bool> OrvosLMW;
  std::optional<bool> OrvosZGN;
  std::optional<bool> OrvosYFX;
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
  std::optional<RecordList<WVMInstanceNetwork>> Addresses;
  base::DateTime CreationDate;
  std::optional<double> DiskSize;
  std::optional<WVMInstanceFault> Fault;
  std::optional<WVMInstanceHealth> Health;
  std::optional<std::string> ImageID;
  double Maxmem = 0;
  double Maxproc = 0;
  std::optional<double> Memory;
  std::optional<bool> Migratable;
  double Minmem = 0;
  double Minproc = 0;
  std::optional<TextList> NetworkIDs;
  std::optional<RecordList<WVMInstanceNetwork>> Networks;
  std::optional<std::string> ProcType;
  std::optional<double> Processors;
  double Progress = 0;
  std::optional<std::string> WvmInstanceID;
  std::optional<std::string> ServerName;
  std::optional<models::SoftwareLicenses> SoftwareLicenses;
  std::optional<std::string> Status;
  std::optional<std::string> StorageType;
  WVMInstanceSysType SysType;
  base::DateTime UpdatedDate;
  std::optional<TextList> VolumeIDs;
};
const Descriptor& Describe(const WVMInstance*);

// The instances of a creation reply, written and read as one JSON array.
using WVMInstanceList = RecordList<WVMInstance>;

// One server instance in short.
struct WVMInstanceReference {
  std::optional<RecordList<WVMInstanceNetwork>> Addresses;
  base::DateTime CreationDate;
  std::optional<WVMInstanceFault> Fault;
  std::optional<WVMInstanceHealth> Health;
  std::optional<std::string> Href;
  std::optional<std::string> ImageID;
  std::optional<RecordList<WVMInstanceNetwork>> Networks;
  double Progress = 0;
  std::optional<std::string> WvmInstanceID;
  std::optional<std::string> ServerName;
  std::optional<models::SoftwareLicenses> SoftwareLicenses;
  std::optional<std::string> Status;
  WVMInstanceSysType SysType;
  base::DateTime UpdatedDate;
};
const Descriptor& Describe(const WVMInstanceReference*);

// The instance listing.
struct WVMInstances {
  std::optional<RecordList<WVMInstanceReference>> WvmInstances;
};
const Descriptor& Describe(const WVMInstances*);

// The networks of an instance.
struct WVMInstanceNetworks {
  std::optional<RecordList<WVMInstanceNetwork>> Networks;
};
const Descriptor& Describe(const WVMInstanceNetworks*);

}  // namespace models
