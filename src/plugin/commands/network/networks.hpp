#pragma once

// The network commands: list, show, create a private or a public network,
// update and delete.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "client/w_cloud_networks/w_cloud_networks_client.hpp"
#include "models/network.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"

namespace plugin::commands::network {

using Ranges = models::RecordList<models::IPAddressRange>;

// The ranges of an --ip-range value: "start-end" pieces between commas,
// taken as written; empty pieces are skipped and none at all leaves the
// list unset. A piece that does not split into exactly two parts at its
// hyphens fails.
base::Result<std::optional<Ranges>> ParseIPRanges(std::string_view text);

// Each range as "[start end]", both padded to 15 characters, one after the
// other; an absent address shows "-".
std::string RangeText(const Ranges& ranges);

struct Networks : frame::Handler {
  using Api = client::w_cloud_networks::Client;

  // networks, network and network-delete: declarations that the frame's
  // list, show and delete steps run.
  static const frame::Listing<&Api::WcloudNetworksGetall, &models::Networks::Networks,
                              &Api::WcloudNetworksGet>
      kList;
  static const frame::Showing<&Api::WcloudNetworksGet> kGet;
  static const frame::Deletion<&Api::WcloudNetworksDelete> kDelete;

  // network-create-private, network-create-public
  static constexpr TextFlag kCidrBlock{"cidr-block",
                                       MessageId("Network in CIDR notation (192.168.0.0/24)")};
  static constexpr TextFlag kDNSServers{
      "dns-servers", MessageId("Space separated list of DNS Servers to use for this network")};
  static constexpr TextFlag kGateway{"gateway", MessageId("Gateway to use for this network")};
  static constexpr TextFlag kIPRange{"ip-range",
                                     MessageId("IP Addresses range(s) for this network, format: "
                                               "startIP-endIP[,startIP-endIP]")};

  // network-update
  static constexpr TextFlag kNewName{"name", MessageId("New name of the network")};
  static constexpr TextFlag kNewDNSServers{
      "dns-servers", MessageId("Space separated list of new DNS Servers to use for this network")};
  static constexpr TextFlag kNewGateway{"gateway",
                                        MessageId("New gateway to use for this network")};
  static constexpr TextFlag kNewIPRange{
      "ip-range", MessageId("New IP Addresses range(s) for this network, format: "
                            "startIP-endIP[,startIP-endIP]")};

  frame::Command CreatePrivate, CreatePublic, Set;

  // One network as a detail table.
  void print(const models::Network& network) const;

 private:
  // Sends `body` and shows the network the service made or already had.
  base::Error create(const std::string& name, const models::NetworkCreate& body,
                     const cli::Invocation& invocation) const;
};

}  // namespace plugin::commands::network
