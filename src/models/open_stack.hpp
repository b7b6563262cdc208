#pragma once

#include "models/record.hpp"

namespace models {

// One regional site of the service.
struct OpenStack {
  Optional<std::string> ID;
  Optional<std::string> IPAddress;
  Optional<std::string> Name;
  Optional<double> NextVLANID;
  Optional<std::string> Region;
};
const Descriptor& Describe(const OpenStack*);

// The request body of the site creation.
struct OpenStackCreate {
  Optional<std::string> IPAddress;
  Optional<std::string> Name;
  Optional<std::string> Region;
};
const Descriptor& Describe(const OpenStackCreate*);

// The user who owns a server instance.
struct OwnerInfo {
  Optional<std::string> CountryCode;
  Optional<std::string> CurrencyCode;
  Optional<std::string> Email;
  Optional<std::string> IamID;
  Optional<bool> IsZuzodiz;
  Optional<std::string> Name;
  Optional<TextList> KerrowIDs;
  Optional<std::string> UserID;
};
const Descriptor& Describe(const OwnerInfo*);

// One server instance on a host, with its state and owner.
struct HostWVMInstance {
  Optional<OwnerInfo> Owner;
  Optional<std::string> WvmInstanceID;
  Optional<std::string> WvmName;
  Optional<std::string> State;
};
const Descriptor& Describe(const HostWVMInstance*);

// The free, total and used amount of one resource of a host (its cores or its memory).
struct HostResource {
  Optional<double> Free;
  Optional<double> Total;
  Optional<double> Used;
};
const Descriptor& Describe(const HostResource*);

// One host of a site with its capacity and its server instances.
struct HostInfo {
  Optional<HostResource> Cores;
  Optional<std::string> Hostname;
  Optional<std::string> IPAddress;
  Optional<HostResource> Memory;
  Optional<RecordList<HostWVMInstance>> WvmInstances;
};
const Descriptor& Describe(const HostInfo*);

// One site with its hosts.
struct OpenStackInfo {
  Optional<RecordList<HostInfo>> Hosts;
  Optional<std::string> Region;
};
const Descriptor& Describe(const OpenStackInfo*);

// The site listing.
struct OpenStacks {
  Optional<RecordList<OpenStack>> OpenStacks;
};
const Descriptor& Describe(const OpenStacks*);

}  // namespace models
