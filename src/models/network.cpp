/*
 * Maps the JSON keys of networks onto struct members, for the listing, the full record and the
 * create and update bodies. Replies and request bodies have their own tables, so the same key can
 * carry another rule in each: dnsServers is Required in Network but Always in NetworkCreate and
 * NetworkUpdate. A key renamed in one table therefore has to be followed up in the others.
 */
#include "models/network.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const IPAddressRange*) {
  using R = IPAddressRange;
  static const Descriptor d{
      "IPAddressRange",
      {
          Required<&R::EndingIPAddress>("endingIPAddress"),
          Required<&R::StartingIPAddress>("startingIPAddress"),
      },
  };
  return d;
}

// ReportedAs gives a second, fixed name beside the JSON key: the key is "available", the other
// name "ipAddressMetrics.available". The prefix repeats the key under which Network holds its
// metrics and has to follow it if that key changes.
const Descriptor& Describe(const NetworkIPAddressMetrics*) {
  using R = NetworkIPAddressMetrics;
  static const Descriptor d{
      "NetworkIPAddressMetrics",
      {
          Required<&R::Available>("available").ReportedAs("ipAddressMetrics.available"),
          Required<&R::Total>("total").ReportedAs("ipAddressMetrics.total"),
          Required<&R::Used>("used").ReportedAs("ipAddressMetrics.used"),
          Required<&R::Utilization>("utilization").ReportedAs("ipAddressMetrics.utilization"),
      },
  };
  return d;
}

const Descriptor& Describe(const NetworkReference*) {
  using R = NetworkReference;
  static const Descriptor d{
      "NetworkReference",
      {
          Required<&R::Href>("href"),
          Required<&R::Name>("name"),
          Required<&R::NetworkID>("networkID"),
          Required<&R::Type>("type").OneOf(R"(["vlan","vxlan"])"),
          Required<&R::VlanID>("vlanID"),
      },
  };
  return d;
}

const Descriptor& Describe(const Networks*) {
  using R = Networks;
  static const Descriptor d{
      "Networks",
      {
          Required<&R::Networks>("networks"),
      },
  };
  return d;
}

// The list of types is written out both here and in NetworkReference, so a new type has to be
// added to each.
const Descriptor& Describe(const Network*) {
  using R = Network;
  static const Descriptor d{
      "Network",
      {
          Required<&R::Cidr>("cidr"),
          Required<&R::DNSServers>("dnsServers"),
          Plain<&R::Gateway>("gateway"),
          Required<&R::IPAddressMetrics>("ipAddressMetrics"),
          Required<&R::IPAddressRanges>("ipAddressRanges"),
          Required<&R::Name>("name"),
          Required<&R::NetworkID>("networkID"),
          Filled<&R::PublicIPAddressRanges>("publicIPAddressRanges"),
          Required<&R::Type>("type").OneOf(R"(["vlan","vxlan"])"),
          Required<&R::VlanID>("vlanID"),
      },
  };
  return d;
}

// The types differ from those of the replies: pub-vlan is listed here but not in Network, and
// vxlan the other way round. A type taken from a reply may thus fall outside this list.
const Descriptor& Describe(const NetworkCreate*) {
  using R = NetworkCreate;
  static const Descriptor d{
      "NetworkCreate",
      {
          Plain<&R::Cidr>("cidr"),
          Always<&R::DNSServers>("dnsServers"),
          Plain<&R::Gateway>("gateway"),
          Always<&R::IPAddressRanges>("ipAddressRanges"),
          Plain<&R::Name>("name"),
          Required<&R::Type>("type").OneOf(R"(["vlan","pub-vlan"])"),
      },
  };
  return d;
}

// Has no cidr, type or vlanID, so this body cannot carry a change to them. Name and gateway are
// WhenSet, where NetworkCreate has them Plain.
const Descriptor& Describe(const NetworkUpdate*) {
  using R = NetworkUpdate;
  static const Descriptor d{
      "NetworkUpdate",
      {
          Always<&R::DNSServers>("dnsServers"),
          WhenSet<&R::Gateway>("gateway"),
          Always<&R::IPAddressRanges>("ipAddressRanges"),
          WhenSet<&R::Name>("name"),
      },
  };
  return d;
}

}  // namespace models
