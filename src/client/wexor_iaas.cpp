/*
 * Assembles the aggregate API client and keeps its group clients on one transport.
 * NewHTTPClientWithConfig makes a runtime transport from a configuration and hands it to New,
 * which builds the groups over it. SetTransport later walks the list from Groups to switch those
 * same objects. DefaultWexorIaas keeps one such aggregate for the life of the process.
 */
#include "client/wexor_iaas.hpp"

#include "client/groups.hpp"
#include "models/record.hpp"

namespace client {

// The pointers are borrowed and stay valid while a shared pointer still holds the group clients. A
// group left out here would keep its old transport after SetTransport.
std::vector<GroupClient*> WexorIaas::Groups() const {
  return {Authentication.get(),
          SkyrelServiceInstances.get(),
          Catalog.get(),
          HardwarePlatforms.get(),
          IaasServiceBroker.get(),
          OpenStacks.get(),
          WCloudEvents.get(),
          WCloudImages.get(),
          WCloudInstances.get(),
          WCloudNetworks.get(),
          WCloudwVMInstances.get(),
          WCloudSnapshots.get(),
          WCloudTasks.get(),
          WCloudTenants.get(),
          WCloudTenantsSSHKeys.get(),
          WCloudVolumes.get(),
          ServiceBindings.get(),
          ServiceInstances.get(),
          StorageTypes.get(),
          SwaggerSpec.get()};
}

void WexorIaas::SetTransport(std::shared_ptr<ClientTransport> transport) {
  Transport = transport;
  // Other copies get the switch through the shared groups, but their own Transport field still
  // holds the former one. Each pointer is called through, so the aggregate must be filled first,
  // as New does.
  for (GroupClient* group : Groups()) group->SetTransport(transport);
}

// Returns this same object for chaining, so a chain begun on a temporary must be copied before the
// statement ends.
TransportConfig& TransportConfig::WithHost(std::string host) {
  Host = std::move(host);
  return *this;
}

TransportConfig& TransportConfig::WithBasePath(std::string base_path) {
  BasePath = std::move(base_path);
  return *this;
}

TransportConfig& TransportConfig::WithSchemes(std::vector<std::string> schemes) {
  Schemes = std::move(schemes);
  return *this;
}

TransportConfig DefaultTransportConfig() { return {"localhost", "/", {"http"}}; }

WexorIaas New(std::shared_ptr<ClientTransport> transport, const models::FormatRegistry* formats) {
  // Settled before the first group is built, so that all of them get the same registry.
  if (formats == nullptr) formats = &models::DefaultFormats();
  WexorIaas c;
  c.Transport = transport;
  c.Authentication = authentication::New(transport, formats);
  c.SkyrelServiceInstances = skyrel_service_instances::New(transport, formats);
  c.Catalog = catalog::New(transport, formats);
  c.HardwarePlatforms = hardware_platforms::New(transport, formats);
  c.IaasServiceBroker = iaas_service_broker::New(transport, formats);
  c.OpenStacks = open_stacks::New(transport, formats);
  c.WCloudEvents = w_cloud_events::New(transport, formats);
  c.WCloudImages = w_cloud_images::New(transport, formats);
  c.WCloudInstances = w_cloud_instances::New(transport, formats);
  c.WCloudNetworks = w_cloud_networks::New(transport, formats);
  c.WCloudwVMInstances = w_cloud_w_vm_instances::New(transport, formats);
  c.WCloudSnapshots = w_cloud_snapshots::New(transport, formats);
  c.WCloudTasks = w_cloud_tasks::New(transport, formats);
  c.WCloudTenants = w_cloud_tenants::New(transport, formats);
  c.WCloudTenantsSSHKeys = w_cloud_tenants_ssh_keys::New(transport, formats);
  c.WCloudVolumes = w_cloud_volumes::New(transport, formats);
  c.ServiceBindings = service_bindings::New(transport, formats);
  c.ServiceInstances = service_instances::New(transport, formats);
  c.StorageTypes = storage_types::New(transport, formats);
  c.SwaggerSpec = swagger_spec::New(transport, formats);
  return c;
}

WexorIaas NewHTTPClientWithConfig(const models::FormatRegistry* formats,
                                  const TransportConfig* config) {
  // A named local, because config may point to it until NewRuntime has taken the values.
  const TransportConfig fallback = DefaultTransportConfig();
  if (config == nullptr) config = &fallback;
  return New(NewRuntime(config->Host, config->BasePath, config->Schemes), formats);
}

WexorIaas NewHTTPClient(const models::FormatRegistry* formats) {
  return NewHTTPClientWithConfig(formats, nullptr);
}

// Copies share its group clients, so SetTransport on a copy redirects this instance's groups too,
// const or not.
const WexorIaas& DefaultWexorIaas() {
  static const WexorIaas client = NewHTTPClient(nullptr);
  return client;
}

}  // namespace client
