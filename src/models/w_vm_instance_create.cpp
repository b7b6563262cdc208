/*
 * Describes the bodies and replies of the operations on a server instance: creation, update,
 * actions, capture, console, networks and volume settings. Where a field accepts a fixed set of
 * words, OneOf holds them as a JSON array in text beside the field, since the members are ordinary
 * strings. The procType set appears three times, in creation, update and update reply, and again
 * in WVMInstance, so a new processor type has to be added to all four.
 */
#include "models/w_vm_instance_create.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const WVMInstanceAddNetwork*) {
  using R = WVMInstanceAddNetwork;
  static const Descriptor d{
      "WVMInstanceAddNetwork",
      {
          Plain<&R::IPAddress>("ipAddress"),
          Required<&R::NetworkID>("networkID"),
      },
  };
  return d;
}

// Networks can be given in two ways, as bare IDs in networkIDs or as records in networks that may
// also name an IP address. SysType is an ordinary string here, not the WVMInstanceSysType of the
// instance records, so this descriptor attaches no value list to it.
const Descriptor& Describe(const WVMInstanceCreate*) {
  using R = WVMInstanceCreate;
  static const Descriptor d{
      "WVMInstanceCreate",
      {
          Required<&R::ImageID>("imageID"),
          Plain<&R::KeyPairName>("keyPairName"),
          Required<&R::Memory>("memory"),
          WhenSet<&R::Migratable>("migratable"),
          Always<&R::NetworkIDs>("networkIDs"),
          Always<&R::Networks>("networks"),
          Required<&R::ProcType>("procType").OneOf(R"(["dedicated","shared"])"),
          Required<&R::Processors>("processors"),
          WhenSet<&R::ReplicantAffinityPolicy>("replicantAffinityPolicy")
              .OneOf(R"(["affinity","anti-affinity","none"])"),
          WhenSet<&R::ReplicantNamingScheme>("replicantNamingScheme")
              .OneOf(R"(["prefix","suffix"])"),
          Plain<&R::Replicants>("replicants"),
          Required<&R::ServerName>("serverName"),
          WhenSet<&R::SoftwareLicenses>("softwareLicenses"),
          Plain<&R::StorageType>("storageType"),
          Plain<&R::SysType>("sysType"),
          Plain<&R::UserData>("userData"),
          Always<&R::VolumeIDs>("volumeIDs"),
      },
  };
  return d;
}

// Memory and processors start at 0 and the texts start empty, so for them unset has no mark of its
// own. Migratable is Optional because false is a meaningful new value that must differ from
// leaving the setting alone.
const Descriptor& Describe(const WVMInstanceUpdate*) {
  using R = WVMInstanceUpdate;
  static const Descriptor d{
      "WVMInstanceUpdate",
      {
          Plain<&R::Memory>("memory"),
          WhenSet<&R::Migratable>("migratable"),
          Plain<&R::ProcType>("procType").OneOf(R"(["dedicated","shared"])"),
          Plain<&R::Processors>("processors"),
          Plain<&R::ServerName>("serverName"),
          WhenSet<&R::SoftwareLicenses>("softwareLicenses"),
      },
  };
  return d;
}

// The last key is spelled statusUrl although the member ends in URL, and other keys such as
// consoleURL keep the capitals; the spelling is part of the format, so don't align it.
const Descriptor& Describe(const WVMInstanceUpdateResponse*) {
  using R = WVMInstanceUpdateResponse;
  static const Descriptor d{
      "WVMInstanceUpdateResponse",
      {
          Plain<&R::Memory>("memory"),
          Plain<&R::ProcType>("procType").OneOf(R"(["dedicated","shared"])"),
          Plain<&R::Processors>("processors"),
          Plain<&R::ServerName>("serverName"),
          Plain<&R::StatusURL>("statusUrl"),
      },
  };
  return d;
}

// The two reboots are distinct words with a hyphen; a plain "reboot" is not in the list.
const Descriptor& Describe(const WVMInstanceAction*) {
  using R = WVMInstanceAction;
  static const Descriptor d{
      "WVMInstanceAction",
      {
          Required<&R::Action>("action").OneOf(R"(["start","stop","hard-reboot","soft-reboot"])"),
      },
  };
  return d;
}

// CaptureDestination decides whether the cloudStorage members matter, but no rule here links them:
// a capture to cloud-storage without a path or keys is not caught by this list.
const Descriptor& Describe(const WVMInstanceCapture*) {
  using R = WVMInstanceCapture;
  static const Descriptor d{
      "WVMInstanceCapture",
      {
          Required<&R::CaptureDestination>("captureDestination")
              .OneOf(R"(["image-catalog","cloud-storage","both"])"),
          Required<&R::CaptureName>("captureName"),
          Always<&R::CaptureVolumeIDs>("captureVolumeIDs"),
          Plain<&R::CloudStorageAccessKey>("cloudStorageAccessKey"),
          Plain<&R::CloudStorageImagePath>("cloudStorageImagePath"),
          WhenSet<&R::CloudStorageRegion>("cloudStorageRegion").OneOf(R"(["us-east","us-south"])"),
          Plain<&R::CloudStorageSecretKey>("cloudStorageSecretKey"),
      },
  };
  return d;
}

const Descriptor& Describe(const WVMInstanceConsole*) {
  using R = WVMInstanceConsole;
  static const Descriptor d{
      "WVMInstanceConsole",
      {
          Required<&R::ConsoleURL>("consoleURL"),
      },
  };
  return d;
}

const Descriptor& Describe(const WVMInstanceRemoveNetwork*) {
  using R = WVMInstanceRemoveNetwork;
  static const Descriptor d{
      "WVMInstanceRemoveNetwork",
      {
          Plain<&R::MacAddress>("macAddress"),
      },
  };
  return d;
}

const Descriptor& Describe(const WVMInstanceVolumeUpdate*) {
  using R = WVMInstanceVolumeUpdate;
  static const Descriptor d{
      "WVMInstanceVolumeUpdate",
      {
          Required<&R::DeleteOnTermination>("deleteOnTermination"),
      },
  };
  return d;
}

}  // namespace models
