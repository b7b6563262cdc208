#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/runtime.hpp"

// The group clients are declared only, so that a file that uses one group
// includes that group's header alone (client/groups.hpp has them all).
// clang-format off
namespace client::authentication { class Client; }
namespace client::catalog { class Client; }
namespace client::hardware_platforms { class Client; }
namespace client::iaas_service_broker { class Client; }
namespace client::open_stacks { class Client; }
namespace client::service_bindings { class Client; }
namespace client::service_instances { class Client; }
namespace client::skyrel_service_instances { class Client; }
namespace client::storage_types { class Client; }
namespace client::swagger_spec { class Client; }
namespace client::w_cloud_events { class Client; }
namespace client::w_cloud_images { class Client; }
namespace client::w_cloud_instances { class Client; }
namespace client::w_cloud_networks { class Client; }
namespace client::w_cloud_snapshots { class Client; }
namespace client::w_cloud_tasks { class Client; }
namespace client::w_cloud_tenants { class Client; }
namespace client::w_cloud_tenants_ssh_keys { class Client; }
namespace client::w_cloud_volumes { class Client; }
namespace client::w_cloud_w_vm_instances { class Client; }
// clang-format on

namespace client {

class GroupClient;

// The aggregate API client: one group client per API group, all over one
// transport and one format registry. Copies share the group clients.
struct WexorIaas {
  std::shared_ptr<authentication::Client> Authentication;
  std::shared_ptr<skyrel_service_instances::Client> SkyrelServiceInstances;
  std::shared_ptr<catalog::Client> Catalog;
  std::shared_ptr<hardware_platforms::Client> HardwarePlatforms;
  std::shared_ptr<iaas_service_broker::Client> IaasServiceBroker;
  std::shared_ptr<open_stacks::Client> OpenStacks;
  std::shared_ptr<w_cloud_events::Client> WCloudEvents;
  std::shared_ptr<w_cloud_images::Client> WCloudImages;
  std::shared_ptr<w_cloud_instances::Client> WCloudInstances;
  std::shared_ptr<w_cloud_networks::Client> WCloudNetworks;
  std::shared_ptr<w_cloud_w_vm_instances::Client> WCloudwVMInstances;
  std::shared_ptr<w_cloud_snapshots::Client> WCloudSnapshots;
  std::shared_ptr<w_cloud_tasks::Client> WCloudTasks;
  std::shared_ptr<w_cloud_tenants::Client> WCloudTenants;
  std::shared_ptr<w_cloud_tenants_ssh_keys::Client> WCloudTenantsSSHKeys;
  std::shared_ptr<w_cloud_volumes::Client> WCloudVolumes;
  std::shared_ptr<service_bindings::Client> ServiceBindings;
  std::shared_ptr<service_instances::Client> ServiceInstances;
  std::shared_ptr<storage_types::Client> StorageTypes;
  std::shared_ptr<swagger_spec::Client> SwaggerSpec;
  std::shared_ptr<ClientTransport> Transport;

  // Replaces the transport of this copy and of the group clients that all
  // copies share; the registries stay.
  void SetTransport(std::shared_ptr<ClientTransport> transport);

  // The twenty group clients, in field order.
  std::vector<GroupClient*> Groups() const;
};

// Where a transport made by NewHTTPClientWithConfig sends its requests.
struct TransportConfig {
  std::string Host;
  std::string BasePath;
  std::vector<std::string> Schemes;

  TransportConfig& WithHost(std::string host);
  TransportConfig& WithBasePath(std::string base_path);
  TransportConfig& WithSchemes(std::vector<std::string> schemes);
};

// The loopback host, base path "/", scheme "http".
TransportConfig DefaultTransportConfig();

// Every group client over `transport` and `formats` (the default registry
// when absent).
WexorIaas New(std::shared_ptr<ClientTransport> transport,
              const models::FormatRegistry* formats = nullptr);
// An aggregate over a new runtime transport for `config` (the default
// configuration when absent).
WexorIaas NewHTTPClientWithConfig(const models::FormatRegistry* formats,
                                  const TransportConfig* config);
WexorIaas NewHTTPClient(const models::FormatRegistry* formats);

// The aggregate for the loopback host made once, on first use.
const WexorIaas& DefaultWexorIaas();

}  // namespace client
