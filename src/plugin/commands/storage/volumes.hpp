#pragma once

// The volume commands: list, show, create, update and delete volumes, attach
// them to and detach them from server instances, and list the volumes of an
// instance.

#include "base/error.hpp"
#include "client/w_cloud_volumes/w_cloud_volumes_client.hpp"
#include "models/volume.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"

namespace plugin::commands::storage {

struct Volumes : frame::Handler {
  using Api = client::w_cloud_volumes::Client;

  // volumes, instance-list-volumes, volume and volume-delete: declarations
  // that the frame's list, show and delete steps run.
  static const frame::Listing<&Api::WcloudCloudinstancesVolumesGetall, &models::Volumes::Volumes,
                              &Api::WcloudCloudinstancesVolumesGet>
      kList;
  static const frame::Listing<&Api::WcloudWvminstancesVolumesGetall, &models::Volumes::Volumes,
                              &Api::WcloudCloudinstancesVolumesGet>
      kInstanceVolumes;
  static const frame::Showing<&Api::WcloudCloudinstancesVolumesGet> kGet;
  static const frame::Deletion<&Api::WcloudCloudinstancesVolumesDelete> kDelete;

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

  frame::Command Create, Set, Attach, Detach;

  // One volume as a detail table.
  void print(const models::Volume& volume) const;
};

}  // namespace plugin::commands::storage
