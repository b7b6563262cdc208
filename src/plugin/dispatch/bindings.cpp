#include "plugin/commands/compute/images.hpp"
#include "plugin/commands/compute/instances.hpp"
#include "plugin/dispatch/dispatch.hpp"

namespace plugin::dispatch {

using commands::compute::Images;
using commands::compute::Instances;
using commands::compute::NewImages;
using commands::compute::NewInstances;

// Each row names the handler's constructor and method in its comment until
// the handler is built; then the row becomes Bind<&NewX, &X::Method>().
const std::map<std::string, HandlerCall, std::less<>>& Bindings() {
  static const std::map<std::string, HandlerCall, std::less<>> bindings = {
      {"service-list", NotAvailable()},        // NewServices, List
      {"service-target", NotAvailable()},      // NewServices, Target
      {"images", Bind<&NewImages, &Images::List>()},
      {"image", Bind<&NewImages, &Images::Get>()},
      {"image-create", Bind<&NewImages, &Images::Create>()},
      {"image-delete", Bind<&NewImages, &Images::Delete>()},
      {"image-import", Bind<&NewImages, &Images::Import>()},
      {"image-export", Bind<&NewImages, &Images::Export>()},
      {"image-list-catalog", Bind<&NewImages, &Images::ListCatalog>()},
      {"keys", NotAvailable()},                // NewKeys, List
      {"key", NotAvailable()},                 // NewKeys, Get
      {"key-create", NotAvailable()},          // NewKeys, Create
      {"key-delete", NotAvailable()},          // NewKeys, Delete
      {"key-update", NotAvailable()},          // NewKeys, Set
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
      {"storage-types", NotAvailable()},           // NewTypes, List
      {"volumes", NotAvailable()},                 // NewVolumes, List
      {"volume", NotAvailable()},                  // NewVolumes, Get
      {"volume-create", NotAvailable()},           // NewVolumes, Create
      {"volume-delete", NotAvailable()},           // NewVolumes, Delete
      {"volume-update", NotAvailable()},           // NewVolumes, Set
      {"volume-attach", NotAvailable()},           // NewVolumes, Attach
      {"volume-detach", NotAvailable()},           // NewVolumes, Detach
      {"instance-list-volumes", NotAvailable()},   // NewVolumes, InstanceVolumes
      {"host-owner", NotAvailable()},              // NewHosts, Owner
      {"region-owner", NotAvailable()},            // NewRegions, Owner
  };
  return bindings;
}

}  // namespace plugin::dispatch
