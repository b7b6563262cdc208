#pragma once

#include "models/cloud_instance.hpp"
#include "models/ssh_key.hpp"

namespace models {

// A network of the tenant peered with the service.
struct PeeringNetwork {
  std::optional<std::string> Cidr;
  TextList DNSServers;
  std::optional<std::string> ProjectName;
};
const Descriptor& Describe(const PeeringNetwork*);

// A customer account of the service.
struct Tenant {
  std::optional<RecordList<CloudInstanceReference>> CloudInstances;
  std::optional<base::DateTime> CreationDate;
  std::optional<bool> Enabled;
  std::string Icn;
  RecordList<PeeringNetwork> PeeringNetworks;
  std::optional<RecordList<SSHKey>> SSHKeys;
  std::optional<std::string> TenantID;
};
const Descriptor& Describe(const Tenant*);

// The request body of tenant update.
struct TenantUpdate {
  std::optional<std::string> Icn;
  std::optional<RecordList<PeeringNetwork>> PeeringNetworks;
};
const Descriptor& Describe(const TenantUpdate*);

}  // namespace models
