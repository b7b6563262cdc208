#pragma once

#include "models/record.hpp"

namespace models {

// A range of addresses of a network.
struct IPAddressRange {
  std::optional<std::string> EndingIPAddress;
  std::optional<std::string> StartingIPAddress;
};
const Descriptor& Describe(const IPAddressRange*);

// The address counts of a network.
struct NetworkIPAddressMetrics {
  std::optional<double> Available;
  std::optional<double> Total;
  std::optional<double> Used;
  std::optional<double> Utilization;
};
const Descriptor& Describe(const NetworkIPAddressMetrics*);

// One network of a listing.
struct NetworkReference {
  std::optional<std::string> Href;
  std::optional<std::string> Name;
  std::optional<std::string> NetworkID;
  std::optional<std::string> Type;
  std::optional<double> VlanID;
};
const Descriptor& Describe(const NetworkReference*);

// A listing of networks.
struct Networks {
  std::optional<RecordList<NetworkReference>> Networks;
};
const Descriptor& Describe(const Networks*);

// One network in full.
struct Network {
  std::optional<std::string> Cidr;
  std::optional<TextList> DNSServers;
  std::string Gateway;
  std::optional<NetworkIPAddressMetrics> IPAddressMetrics;
  std::optional<RecordList<IPAddressRange>> IPAddressRanges;
  std::optional<std::string> Name;
  std::optional<std::string> NetworkID;
  // Absent when the service sent none, which differs from an empty list.
  std::optional<RecordList<IPAddressRange>> PublicIPAddressRanges;
  std::optional<std::string> Type;
  std::optional<double> VlanID;
};
const Descriptor& Describe(const Network*);

// The request body of network creation.
struct NetworkCreate {
  std::string Cidr;
  std::optional<TextList> DNSServers;
  std::string Gateway;
  std::optional<RecordList<IPAddressRange>> IPAddressRanges;
  std::string Name;
  std::optional<std::string> Type;
};
const Descriptor& Describe(const NetworkCreate*);

// The request body of network update.
struct NetworkUpdate {
  std::optional<TextList> DNSServers;
  std::optional<std::string> Gateway;
  std::optional<RecordList<IPAddressRange>> IPAddressRanges;
  std::optional<std::string> Name;
};
const Descriptor& Describe(const NetworkUpdate*);

}  // namespace models
