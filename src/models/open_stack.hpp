#pragma once

#include "models/record.hpp"

namespace models {

// One regional site of the service.
struct OpenStack {
  std::optional<std::string> ID;
  std::optional<std::string> IPAddress;
  std::optional<std::string> Name;
  std::optional<double> NextVLANID;
  std::optional<std::string> Region;
};
const Descriptor& Describe(const OpenStack*);

// The request body of the site creation.
struct OpenStackCreate {
  std::optional<std::string> IPAddress;
  std::optional<std::string> Name;
  std::optional<std::string> Region;
};
const Descriptor& Describe(const OpenStackCreate*);

// The user who owns a server instance.
struct OwnerInfo {
  std::optional<std::string> CountryCode;
  std::optional<std::string> CurrencyCode;
  std::optional<std::string> Email;
  std::optional<std::string> IamID;
  std::optional<bool> IsZuzodiz;
  std::optional<std::string> Name;
  std::optional<TextList> KerrowIDs;
  std::optional<std::string> UserID;
};
const Descriptor& Describe(const OwnerInfo*);

// One server instance on a host, with its state and owner.
struct HostWVMInstance {
  std::optional<OwnerInfo> Owner;
  std::optional<std::string> WvmInstanceID;
  std::optional<std::string> WvmName;
  std::optional<std::string> State;
};
const Descriptor& Describe(const HostWVMInstance*);

// The free, total and used amount of one resource of a host (its cores or its memory).
struct HostResource {
  std::optional<double> Free;
  std::optional<double> Total;
  std::optional<double> Used;
};
const Descriptor& Describe(const HostResource*);

// One host of a site with its capacity and its server instances.
struct HostInfo {
  std::optional<HostResource> Cores;
  std::optional<std::string> Hostname;
  std::optional<std::string> IPAddress;
  std::optional<HostResource> Memory;
  std::optional<RecordList<HostWVMInstance>> WvmInstances;
};
const Descriptor& Describe(const HostInfo*);

// One site with its hosts.
struct OpenStackInfo {
  std::optional<RecordList<HostInfo>> Hosts;
  std::optional<std::string> Region;
};
const Descriptor& Describe(const OpenStackInfo*);

// The site listing.
struct OpenStacks {
  std::optional<RecordList<OpenStack>> OpenStacks;
};
const Descriptor& Describe(const OpenStacks*);

}  // namespace models
