#pragma once

#include "models/cloud_instance.hpp"
#include "models/ssh_key.hpp"

namespace models {

// A network of the tenant peered with the service.
struct PeeringNetwork {
  Optional<std::string> Cidr;
  TextList DNSServers;
  Optional<std::string> ProjectName;
};
const Descriptor& Describe(const PeeringNetwork*);

// A customer account of the service.
struct Tenant {
  Optional<RecordList<CloudInstanceReference>> CloudInstances;
  Optional<base::DateTime> CreationDate;
  Optional<bool> Enabled;
  std::string Icn;
  RecordList<PeeringNetwork> PeeringNetworks;
  Optional<RecordList<SSHKey>> SSHKeys;
  Optional<std::string> TenantID;
};
const Descriptor& Describe(const Tenant*);

// The request body of tenant update.
struct TenantUpdate {
  Optional<std::string> Icn;
  Optional<RecordList<PeeringNetwork>> PeeringNetworks;
};
const Descriptor& Describe(const TenantUpdate*);

}  // namespace models
