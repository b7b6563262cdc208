/*
 * Turns the network commands into service calls and prints what comes back. List, Get and Delete
 * describe their calls, columns and messages, and the frame's shared steps run them. The create
 * and update commands instead check the argument and flags, fill a request body, send it and show
 * the resulting network; both creations end in the same helper. One column table serves the long
 * list and the detail views, so a column changed there changes in all of them. Input is checked
 * before the progress line, so a refused create or update sends no request.
 */
#include "plugin/commands/network/networks.hpp"

#include "base/format.hpp"
#include "base/strings.hpp"
#include "client/w_cloud_networks/w_cloud_networks_client.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::network {
namespace {

namespace nets = client::w_cloud_networks;
using Nets = nets::Client;
using frame::Field;
using frame::ListCell;
using frame::PayloadOf;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;
using utils::PFtoA;

// One message for a malformed --ip-range, in creation as in update.
constexpr std::string_view kMalformedRange =
    MessageId("Error while updating network: provide a range of IP addresses \"startIP-endIP\".");

// An absent list and an empty one both give an empty cell, because RangeText then has nothing to
// append.
std::string RangesCell(const std::optional<Ranges>& ranges) {
  return RangeText(ranges.value_or(Ranges{}));
}

// The long list's columns and the detail view's rows. The public ranges
// show "-" in the list when there are none, and in the detail view only
// when the service sent their list.
std::vector<frame::Column<models::Network>> NetworkColumns() {
  using frame::Where;
  using models::Network;
  return {
      {MessageId("ID"), Field(&Network::NetworkID, PAtoA)},
      {MessageId("Name"), Field(&Network::Name, PAtoA)},
      {MessageId("Type"), Field(&Network::Type, PAtoA)},
      {MessageId("VLAN"), Field(&Network::VlanID, PFtoA)},
      {MessageId("CIDR Block"), Field(&Network::Cidr, PAtoA)},
      {MessageId("IP Range"), Field(&Network::IPAddressRanges, RangesCell)},
      {MessageId("Public IP Range"),
       [](const Network& n) {
         // Absent and empty lists are folded together so that both show "-"; RangesCell would
         // leave the cell blank.
         const Ranges ranges = n.PublicIPAddressRanges.value_or(Ranges{});
         return ranges.empty() ? "-" : RangeText(ranges);
       },
       Where::kListOnly},
      {MessageId("Public IP Range"), Field(&Network::PublicIPAddressRanges, RangesCell),
       Where::kDetailOnly, [](const Network& n) { return n.PublicIPAddressRanges.has_value(); }},
      {MessageId("Gateway"), Field(&Network::Gateway)},
      {MessageId("DNS"), Field(&Network::DNSServers, ListCell)},
  };
}

}  // namespace

// Reads the text piece by piece and stops at the first malformed one, dropping the ranges read so
// far. "a-b,,c-d" gives two ranges, a to b and c to d; "a" splits into one part and "a-b-c" into
// three, and both fail. The parts are not checked to be addresses or to be in order.
base::Result<std::optional<Ranges>> ParseIPRanges(std::string_view text) {
  std::optional<Ranges> ranges;
  for (const std::string& piece : base::Split(text, ",")) {
    if (piece.empty()) continue;
    const std::vector<std::string> ends = base::Split(piece, "-");
    if (ends.size() != 2) return base::Error::New("a range is not \"startIP-endIP\": " + piece);
    models::IPAddressRange range;
    range.StartingIPAddress = ends[0];
    range.EndingIPAddress = ends[1];
    // The list comes into being with the first range, so an unset result means that no range was
    // found, and a list that is set has at least one.
    if (!ranges) ranges.emplace();
    ranges->push_back(std::move(range));
  }
  return ranges;
}

std::string RangeText(const Ranges& ranges) {
  std::string text;
  for (const auto& entry : ranges) {
    const models::IPAddressRange range = entry.value_or(models::IPAddressRange{});
    // The width is a minimum: an address of 8 characters gets 7 spaces after it, while one longer
    // than 15 is printed whole.
    text += base::Format("[%-15s%-15s]",
                         {PAtoA(range.StartingIPAddress), PAtoA(range.EndingIPAddress)});
  }
  return text;
}

base::Error Networks::List(const cli::Invocation& invocation) const {
  using models::NetworkReference;
  // The id of each reference from the list call becomes the NetworkID of the get call that
  // supplies a full network for the long columns. The short columns read the reference alone;
  // their "Address" is its Href, not an IP address.
  return frame::RunListing(
      *this, invocation,
      frame::ListingOf(
          &Nets::WcloudNetworksGetall, &models::Networks::Networks, &Nets::WcloudNetworksGet,
          {
              .progress = MessageId("Listing networks under account {{.AccountName}} as user "
                                    "{{.Username}}..."),
              .failure = MessageId("Failed to list networks."),
              .group = &client::WexorIaas::WCloudNetworks,
              .id = &NetworkReference::NetworkID,
              .get_id = &nets::WcloudNetworksGetParams::NetworkID,
              .short_columns = {{MessageId("ID"), Field(&NetworkReference::NetworkID, PAtoA)},
                                {MessageId("Name"), Field(&NetworkReference::Name, PAtoA)},
                                {MessageId("Address"), Field(&NetworkReference::Href, PAtoA)}},
              .long_columns = NetworkColumns(),
              .warning = MessageId("Unable to fetch details for network {{.NetworkID}}"),
              .warning_key = "NetworkID",
          }));
}

// The one progress line that shows its identifier as typed, uncoloured.
base::Error Networks::Get(const cli::Invocation& invocation) const {
  // No failure heading is set, so the field keeps its empty default and a failed call is shown
  // without one, unlike in List and Delete. The layout default likewise gives the detail view.
  return frame::RunShow(*this, invocation, &Nets::WcloudNetworksGet,
                        {
                            .required = MessageId("Network ID is required"),
                            .progress = {MessageId("Getting Network {{.NetworkID}} under account "
                                                   "{{.AccountName}} as user {{.Username}}..."),
                                         "NetworkID"},
                            .shown = frame::Shown::kAsTyped,
                            .group = &client::WexorIaas::WCloudNetworks,
                            .id = &nets::WcloudNetworksGetParams::NetworkID,
                            .columns = NetworkColumns(),
                        });
}

void Networks::print(const models::Network& network) const {
  PrintDetail(NetworkColumns(), network);
}

base::Error Networks::CreatePrivate(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Network name is required."));
  const std::string cidr = invocation.Value(kCidrBlock);
  const std::string range = invocation.Value(kIPRange);
  if (cidr.empty() || range.empty()) return Fail(T("cidr and ip-range are required."));
  base::Result<std::optional<Ranges>> ranges = ParseIPRanges(range);
  // The parser's own error, which quotes the bad piece, is replaced by the one message that Set
  // uses too.
  if (!ranges.ok()) return Fail(T(kMalformedRange));

  models::NetworkCreate body;
  body.Cidr = cidr;
  // The optional flags are copied even when empty, whereas Set copies only those with a value.
  body.DNSServers = base::Fields(invocation.Value(kDNSServers));
  body.Gateway = invocation.Value(kGateway);
  body.IPAddressRanges = std::move(ranges.value());
  body.Name = *name;
  // The type is fixed by the command, not by a flag: "vlan" here, "pub-vlan" in CreatePublic.
  body.Type = "vlan";
  return create(*name, body, invocation);
}

base::Error Networks::CreatePublic(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Network name is required."));
  models::NetworkCreate body;
  body.DNSServers = base::Fields(invocation.Value(kDNSServers));
  body.Name = *name;
  body.Type = "pub-vlan";
  return create(*name, body, invocation);
}

// The reply has two success forms, told apart by which of OK and Created is set: the network was
// there already, or it was made now. Both are successes for the command and differ just in the
// message. With neither set there is nothing to show, and the command fails.
base::Error Networks::create(const std::string& name, const models::NetworkCreate& body,
                             const cli::Invocation& invocation) const {
  ProgressUnlessJSON(invocation,
                     MessageId("Creating network {{.NetworkName}} under account {{.AccountName}} "
                               "as user {{.Username}}..."),
                     {{"NetworkName", name}});
  const auto created = Call(Client.WCloudNetworks, &Nets::WcloudNetworksPost,
                            nets::WcloudNetworksPostParams{}.WithBody(body));
  if (created.error) return FailGot(created.error);

  // Points into `created`, which lives to the end of the function. The pointer says which reply
  // came; the optional behind it may still be empty, in which case the JSON branch writes the
  // absent record and print gets a network with nothing set.
  const std::optional<models::Network>* network = nullptr;
  std::string_view message;
  if (created.OK) {
    network = &created.OK->Payload;
    message = MessageId("Network {{.NetworkName}} already exists.");
  } else if (created.Created) {
    network = &created.Created->Payload;
    message = MessageId("Network {{.NetworkName}} created.");
  } else {
    return Fail(T("Network creation failure, no network returned"));
  }
  // Returns before the message, which would otherwise mix plain text into the JSON output.
  if (JSON(invocation)) return WriteJSON(*network);
  UI->Say(T(message, {{"NetworkName", EntityNameColor(name)}}));
  print(network->value_or(models::Network{}));
  return {};
}

base::Error Networks::Set(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Network id is required"));
  const std::string name = invocation.Value(kNewName);
  const std::vector<std::string> servers = base::Fields(invocation.Value(kNewDNSServers));
  const std::string gateway = invocation.Value(kNewGateway);
  const std::string range = invocation.Value(kNewIPRange);
  // An empty value counts as a flag not given, here as in the tests below, so this command does
  // not set a field to empty.
  if (name.empty() && servers.empty() && gateway.empty() && range.empty()) {
    return Fail(T("Please pass at least one parameter to update."));
  }

  models::NetworkUpdate body;
  if (!name.empty()) body.Name = name;
  if (!servers.empty()) body.DNSServers = servers;
  if (!gateway.empty()) body.Gateway = gateway;
  if (!range.empty()) {
    base::Result<std::optional<Ranges>> ranges = ParseIPRanges(range);
    if (!ranges.ok()) return Fail(T(kMalformedRange));
    body.IPAddressRanges = std::move(ranges.value());
  }

  ProgressUnlessJSON(invocation,
                     MessageId("Updating network {{.NetworkID}} under account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"NetworkID", *id}});
  const auto updated = Call(Client.WCloudNetworks, &Nets::WcloudNetworksPut,
                            nets::WcloudNetworksPutParams{}.WithNetworkID(*id).WithBody(body));
  if (!updated.ok()) return FailGotUnder(MessageId("Failed to update network."), updated.error());
  const std::optional<models::Network> network = PayloadOf(updated.value());
  if (JSON(invocation)) return WriteJSON(network);
  print(network.value_or(models::Network{}));
  return {};
}

base::Error Networks::Delete(const cli::Invocation& invocation) const {
  // RunDelete wants a reply with content: a success without it fails with the text in .missing,
  // and the done message is not printed.
  return frame::RunDelete(
      *this, invocation, &Nets::WcloudNetworksDelete,
      {
          .required = MessageId("Network id is required"),
          .progress = {MessageId("Deleting network {{.NetworkID}} under account {{.AccountName}} "
                                 "as user {{.Username}}..."),
                       "NetworkID"},
          .failure = MessageId("Failed to delete network."),
          .group = &client::WexorIaas::WCloudNetworks,
          .id = &nets::WcloudNetworksDeleteParams::NetworkID,
          .missing = MessageId("Network deletion failure, unknown error"),
          .done = {MessageId("Network ID {{.NetworkID}} is deleted."), "NetworkID"},
      });
}

}  // namespace plugin::commands::network
