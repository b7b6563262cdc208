/*
 * Maps each command name to a callable that Bind makes from a handler's constructor function and
 * one of its methods. Both are template arguments, so a renamed or removed method stops the build
 * here instead of failing when the command is run. Commands of one handler class share its
 * constructor function and differ only in the method. The map is a function-local static, built on
 * the first call to Bindings and constant from then on, so no start-up step is needed and callers
 * in other static initializers find it complete.
 */
#include "plugin/commands/compute/images.hpp"
#include "plugin/commands/compute/instances.hpp"
#include "plugin/commands/compute/keys.hpp"
#include "plugin/commands/hosts/hosts.hpp"
#include "plugin/commands/network/networks.hpp"
#include "plugin/commands/platform/services.hpp"
#include "plugin/commands/regions/regions.hpp"
#include "plugin/commands/storage/types.hpp"
#include "plugin/commands/storage/volumes.hpp"
#include "plugin/dispatch/dispatch.hpp"

namespace plugin::dispatch {

using commands::compute::Images;
using commands::compute::Instances;
using commands::compute::Keys;
using commands::compute::NewImages;
using commands::compute::NewInstances;
using commands::compute::NewKeys;
using commands::hosts::Hosts;
using commands::hosts::NewHosts;
using commands::network::Networks;
using commands::network::NewNetworks;
using commands::platform::NewServices;
using commands::platform::Services;
using commands::regions::NewRegions;
using commands::regions::Regions;
using commands::storage::NewTypes;
using commands::storage::NewVolumes;
using commands::storage::Types;
using commands::storage::Volumes;

// Each command's handler constructor and method.
const std::map<std::string, HandlerCall, std::less<>>& Bindings() {
  // The keys are the command names as typed, and a lookup needs the exact spelling, case included.
  // The less<> comparison allows a search by string_view without building a string first.
  // Iteration runs in the alphabetical order of the names, not in the order written here, and of
  // two rows with the same name the map would keep only the first. The class follows the handler
  // rather than the name's prefix: instance-list-volumes belongs to Volumes, while instance-owner
  // belongs to Instances.
  static const std::map<std::string, HandlerCall, std::less<>> bindings = {
      {"service-list", Bind<&NewServices, &Services::List>()},
      {"service-target", Bind<&NewServices, &Services::Target>()},
      {"images", Bind<&NewImages, &Images::List>()},
      {"image", Bind<&NewImages, &Images::Get>()},
      {"image-create", Bind<&NewImages, &Images::Create>()},
      {"image-delete", Bind<&NewImages, &Images::Delete>()},
      {"image-import", Bind<&NewImages, &Images::Import>()},
      {"image-export", Bind<&NewImages, &Images::Export>()},
      {"image-list-catalog", Bind<&NewImages, &Images::ListCatalog>()},
      {"keys", Bind<&NewKeys, &Keys::List>()},
      {"key", Bind<&NewKeys, &Keys::Get>()},
      {"key-create", Bind<&NewKeys, &Keys::Create>()},
      {"key-delete", Bind<&NewKeys, &Keys::Delete>()},
      {"key-update", Bind<&NewKeys, &Keys::Set>()},
      {"instances", Bind<&NewInstances, &Instances::List>()},
      {"instance", Bind<&NewInstances, &Instances::Get>()},
      {"instance-create", Bind<&NewInstances, &Instances::Create>()},
      {"instance-delete", Bind<&NewInstances, &Instances::Delete>()},
      {"instance-update", Bind<&NewInstances, &Instances::Set>()},
      {"instance-capture", Bind<&NewInstances, &Instances::Capture>()},
      {"instance-start", Bind<&NewInstances, &Instances::Start>()},
      {"instance-stop", Bind<&NewInstances, &Instances::Stop>()},
      {"instance-hard-reboot", Bind<&NewInstances, &Instances::HardReboot>()},
      {"instance-soft-reboot", Bind<&NewInstances, &Instances::SoftReboot>()},
      {"instance-get-console", Bind<&NewInstances, &Instances::GetConsole>()},
      {"instance-owner", Bind<&NewInstances, &Instances::Owner>()},
      {"networks", Bind<&NewNetworks, &Networks::List>()},
      {"network", Bind<&NewNetworks, &Networks::Get>()},
      {"network-create-private", Bind<&NewNetworks, &Networks::CreatePrivate>()},
      {"network-create-public", Bind<&NewNetworks, &Networks::CreatePublic>()},
      {"network-delete", Bind<&NewNetworks, &Networks::Delete>()},
      {"network-update", Bind<&NewNetworks, &Networks::Set>()},
      {"storage-types", Bind<&NewTypes, &Types::List>()},
      {"volumes", Bind<&NewVolumes, &Volumes::List>()},
      {"volume", Bind<&NewVolumes, &Volumes::Get>()},
      {"volume-create", Bind<&NewVolumes, &Volumes::Create>()},
      {"volume-delete", Bind<&NewVolumes, &Volumes::Delete>()},
      {"volume-update", Bind<&NewVolumes, &Volumes::Set>()},
      {"volume-attach", Bind<&NewVolumes, &Volumes::Attach>()},
      {"volume-detach", Bind<&NewVolumes, &Volumes::Detach>()},
      {"instance-list-volumes", Bind<&NewVolumes, &Volumes::InstanceVolumes>()},
      {"host-owner", Bind<&NewHosts, &Hosts::Owner>()},
      {"region-owner", Bind<&NewRegions, &Regions::Owner>()},
  };
  // The reference stays valid until the program's static objects are destroyed, so callers may
  // keep it or pointers to its entries.
  return bindings;
}

}  // namespace plugin::dispatch
