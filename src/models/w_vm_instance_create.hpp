#pragma once

#include "models/w_vm_instance.hpp"

namespace models {

// A network to add to an instance.
struct WVMInstanceAddNetwork {
  std::string IPAddress;
  Optional<std::string> NetworkID;
};
const Descriptor& Describe(const WVMInstanceAddNetwork*);

// The request body of instance creation.
struct WVMInstanceCreate {
  Optional<std::string> ImageID;
  std::string KeyPairName;
  Optional<double> Memory;
  Optional<bool> Migratable;
  Optional<TextList> NetworkIDs;
  Optional<RecordList<WVMInstanceAddNetwork>> Networks;
  Optional<std::string> ProcType;
  Optional<double> Processors;
  Optional<std::string> ReplicantAffinityPolicy;
  Optional<std::string> ReplicantNamingScheme;
  double Replicants = 0;
  Optional<std::string> ServerName;
  Optional<models::SoftwareLicenses> SoftwareLicenses;
  std::string StorageType;
  std::string SysType;
  std::string UserData;
  Optional<TextList> VolumeIDs;
};
const Descriptor& Describe(const WVMInstanceCreate*);

// The request body of instance update: the new values.
struct WVMInstanceUpdate {
  double Memory = 0;
  Optional<bool> Migratable;
  std::string ProcType;
  double Processors = 0;
  std::string ServerName;
  Optional<models::SoftwareLicenses> SoftwareLicenses;
};
const Descriptor& Describe(const WVMInstanceUpdate*);

// The 202 reply of instance update: the values that the update sets.
struct WVMInstanceUpdateResponse {
  double Memory = 0;
  std::string ProcType;
  double Processors = 0;
  std::string ServerName;
  std::string StatusURL;
};
const Descriptor& Describe(const WVMInstanceUpdateResponse*);

// The request body of an action on an instance.
struct WVMInstanceAction {
  Optional<std::string> Action;
};
const Descriptor& Describe(const WVMInstanceAction*);

// The request body of instance capture: the captured image's name and destination, the volumes to
// capture with the instance and, for a destination in object storage, the Nimbostore access.
struct WVMInstanceCapture {
  Optional<std::string> CaptureDestination;
  Optional<std::string> CaptureName;
  Optional<TextList> CaptureVolumeIDs;
  std::string CloudStorageAccessKey;
  std::string CloudStorageImagePath;
  Optional<std::string> CloudStorageRegion;
  std::string CloudStorageSecretKey;
};
const Descriptor& Describe(const WVMInstanceCapture*);

// The 201 reply of the console request.
struct WVMInstanceConsole {
  Optional<std::string> ConsoleURL;
};
const Descriptor& Describe(const WVMInstanceConsole*);

// The request body of removing a network from an instance.
struct WVMInstanceRemoveNetwork {
  std::string MacAddress;
};
const Descriptor& Describe(const WVMInstanceRemoveNetwork*);

// The request body of the setting of an attached volume.
struct WVMInstanceVolumeUpdate {
  Optional<bool> DeleteOnTermination;
};
const Descriptor& Describe(const WVMInstanceVolumeUpdate*);

}  // namespace models
