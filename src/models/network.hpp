#pragma once

#include "models/record.hpp"

namespace models {

// A range of addresses of a network.
struct IPAddressRange {
  Optional<std::string> EndingIPAddress;
  Optional<std::string> StartingIPAddress;
};
const Descriptor& Describe(const IPAddressRange*);

// The address counts of a network.
struct NetworkIPAddressMetrics {
  Optional<double> Available;
  Optional<double> Total;
  Optional<double> Used;
  Optional<double> Utilization;
};
const Descriptor& Describe(const NetworkIPAddressMetrics*);

// One network of a listing.
struct NetworkReference {
  Optional<std::string> Href;
  Optional<std::string> Name;
  Optional<std::string> NetworkID;
  Optional<std::string> Type;
  Optional<double> VlanID;
};
const Descriptor& Describe(const NetworkReference*);

// A listing of networks.
struct Networks {
  Optional<RecordList<NetworkReference>> Networks;
};
const Descriptor& Describe(const Networks*);

// One network in full.
struct Network {
  Optional<std::string> Cidr;
  Optional<TextList> DNSServers;
  std::string Gateway;
  Optional<NetworkIPAddressMetrics> IPAddressMetrics;
  Optional<RecordList<IPAddressRange>> IPAddressRanges;
  Optional<std::string> Name;
  Optional<std::string> NetworkID;
  // Absent when the service sent none, which differs from an empty list.
  Optional<RecordList<IPAddressRange>> PublicIPAddressRanges;
  Optional<std::string> Type;
  Optional<double> VlanID;
};
const Descriptor& Describe(const Network*);

// The request body of network creation.
struct NetworkCreate {
  std::string Cidr;
  Optional<TextList> DNSServers;
  std::string Gateway;
  Optional<RecordList<IPAddressRange>> IPAddressRanges;
  std::string Name;
  Optional<std::string> Type;
};
const Descriptor& Describe(const NetworkCreate*);

// The request body of network update.
struct NetworkUpdate {
  Optional<TextList> DNSServers;
  Optional<std::string> Gateway;
  Optional<RecordList<IPAddressRange>> IPAddressRanges;
  Optional<std::string> Name;
};
const Descriptor& Describe(const NetworkUpdate*);

}  // namespace models
