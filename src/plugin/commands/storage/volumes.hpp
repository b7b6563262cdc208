#pragma once

// The volume commands: list, show, create, update and delete volumes, attach
// them to and detach them from server instances, and list the volumes of an
// instance.

#include "base/error.hpp"
#include "models/volume.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::storage {

struct Volumes : frame::Handler {
  static constexpr SwitchFlag kLong = frame::LongFlag(MessageId("Retrieve all volume details"));

  // volume-create
  static constexpr TextFlag kType{
      "type", MessageId("Type of the volume (use 'veltocloud wx storage-types' to see "
                        "available storage types in the targeted region)")};
  static constexpr NumberFlag kSize{"size", MessageId("Size of the volume (in GB)")};
  static constexpr SwitchFlag kShareable{
      "shareable", MessageId("Whether volume can be attached to multiple VMs")};

  // volume-update
  static constexpr SwitchFlag kBootable{"bootable", MessageId("New volume bootable value")};
  static constexpr TextFlag kNewName{"name", MessageId("New name of the volume")};
  static constexpr NumberFlag kNewSize{"size", MessageId("New size of the volume")};
  static constexpr SwitchFlag kNewShareable{
      "shareable", MessageId("New value for whether volume can be attached to multiple VMs")};

  // volume-attach, volume-detach
  static constexpr TextFlag kAttachTo{"instance", MessageId("Instance to attach the volume to")};
  static constexpr TextFlag kDetachFrom{"instance",
                                        MessageId("Instance to detach the volume from")};

  frame::Command List, Get, Create, Set, Delete, Attach, Detach, InstanceVolumes;

  // One volume as a detail table.
  void print(const models::Volume& volume) const;
};

}  // namespace plugin::commands::storage
