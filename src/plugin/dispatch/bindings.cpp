#include "plugin/commands/compute/images.hpp"
#include "plugin/commands/compute/instances.hpp"
#include "plugin/commands/compute/keys.hpp"
#include "plugin/commands/platform/services.hpp"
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
using commands::platform::NewServices;
using commands::platform::Services;
using commands::storage::NewTypes;
using commands::storage::NewVolumes;
using commands::storage::Types;
using commands::storage::Volumes;

// Each row names the handler's constructor and method in its comment until
// the handler is built; then the row becomes Bind<&NewX, &X::Method>().
const std::map<std::string, HandlerCall, std::less<>>& Bindings() {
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
      {"networks", NotAvailable()},                // NewNetworks, List
      {"network", NotAvailable()},                 // NewNetworks, Get
      {"network-create-private", NotAvailable()},  // NewNetworks, CreatePrivate
      {"network-create-public", NotAvailable()},   // NewNetworks, CreatePublic
      {"network-delete", NotAvailable()},          // NewNetworks, Delete
      {"network-update", NotAvailable()},          // NewNetworks, Set
      {"storage-types", Bind<&NewTypes, &Types::List>()},
      {"volumes", Bind<&NewVolumes, &Volumes::List>()},
      {"volume", Bind<&NewVolumes, &Volumes::Get>()},
      {"volume-create", Bind<&NewVolumes, &Volumes::Create>()},
      {"volume-delete", Bind<&NewVolumes, &Volumes::Delete>()},
      {"volume-update", Bind<&NewVolumes, &Volumes::Set>()},
      {"volume-attach", Bind<&NewVolumes, &Volumes::Attach>()},
      {"volume-detach", Bind<&NewVolumes, &Volumes::Detach>()},
      {"instance-list-volumes", Bind<&NewVolumes, &Volumes::InstanceVolumes>()},
      {"host-owner", NotAvailable()},    // NewHosts, Owner
      {"region-owner", NotAvailable()},  // NewRegions, Owner
  };
  return bindings;
}

}  // namespace plugin::dispatch
