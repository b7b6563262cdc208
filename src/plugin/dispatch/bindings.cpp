#include "plugin/commands/compute/instances.hpp"
#include "plugin/commands/hosts/hosts.hpp"
#include "plugin/commands/network/networks.hpp"
#include "plugin/commands/regions/regions.hpp"
#include "plugin/dispatch/dispatch.hpp"

namespace plugin::dispatch {

using commands::compute::Instances;
using commands::compute::NewInstances;
using commands::hosts::Hosts;
using commands::hosts::NewHosts;
using commands::network::Networks;
using commands::network::NewNetworks;
using commands::regions::NewRegions;
using commands::regions::Regions;

// Each row names the handler's constructor and method in its comment until
// the handler is built; then the row becomes Bind<&NewX, &X::Method>().
const std::map<std::string, HandlerCall, std::less<>>& Bindings() {
  static const std::map<std::string, HandlerCall, std::less<>> bindings = {
      {"service-list", NotAvailable()},        // NewServices, List
      {"service-target", NotAvailable()},      // NewServices, Target
      {"images", NotAvailable()},              // NewImages, List
      {"image", NotAvailable()},               // NewImages, Get
      {"image-create", NotAvailable()},        // NewImages, Create
      {"image-delete", NotAvailable()},        // NewImages, Delete
      {"image-import", NotAvailable()},        // NewImages, Import
      {"image-export", NotAvailable()},        // NewImages, Export
      {"image-list-catalog", NotAvailable()},  // NewImages, ListCatalog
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
      {"networks", Bind<&NewNetworks, &Networks::List>()},
      {"network", Bind<&NewNetworks, &Networks::Get>()},
      {"network-create-private", Bind<&NewNetworks, &Networks::CreatePrivate>()},
      {"network-create-public", Bind<&NewNetworks, &Networks::CreatePublic>()},
      {"network-delete", Bind<&NewNetworks, &Networks::Delete>()},
      {"network-update", Bind<&NewNetworks, &Networks::Set>()},
      {"storage-types", NotAvailable()},           // NewTypes, List
      {"volumes", NotAvailable()},                 // NewVolumes, List
      {"volume", NotAvailable()},                  // NewVolumes, Get
      {"volume-create", NotAvailable()},           // NewVolumes, Create
      {"volume-delete", NotAvailable()},           // NewVolumes, Delete
      {"volume-update", NotAvailable()},           // NewVolumes, Set
      {"volume-attach", NotAvailable()},           // NewVolumes, Attach
      {"volume-detach", NotAvailable()},           // NewVolumes, Detach
      {"instance-list-volumes", NotAvailable()},   // NewVolumes, InstanceVolumes
      {"host-owner", Bind<&NewHosts, &Hosts::Owner>()},
      {"region-owner", Bind<&NewRegions, &Regions::Owner>()},
  };
  return bindings;
}

}  // namespace plugin::dispatch
