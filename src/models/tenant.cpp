/*
 * Ties the members of the tenant records to their keys, with one function-local static descriptor
 * per record that is built once and returned by reference.
 */
#include "models/tenant.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const PeeringNetwork*) {
  using R = PeeringNetwork;
  static const Descriptor d{
      "PeeringNetwork",
      {
          Required<&R::Cidr>("cidr"),
          Plain<&R::DNSServers>("dnsServers"),
          Required<&R::ProjectName>("projectName"),
      },
  };
  return d;
}

const Descriptor& Describe(const Tenant*) {
  using R = Tenant;
  static const Descriptor d{
      "Tenant",
      {
          Required<&R::CloudInstances>("cloudInstances"),
          Required<&R::CreationDate>("creationDate"),
          Required<&R::Enabled>("enabled"),
          Plain<&R::Icn>("icn"),
          Plain<&R::PeeringNetworks>("peeringNetworks"),
          Always<&R::SSHKeys>("sshKeys"),
          Required<&R::TenantID>("tenantID"),
      },
  };
  return d;
}

// Both members are Optional here but bare in Tenant, so only this record can tell an icn or a
// network list that was left unset from an empty one.
const Descriptor& Describe(const TenantUpdate*) {
  using R = TenantUpdate;
  static const Descriptor d{
      "TenantUpdate",
      {
          WhenSet<&R::Icn>("icn"),
          Always<&R::PeeringNetworks>("peeringNetworks"),
      },
  };
  return d;
}

}  // namespace models
