#include "plugin/commands/network/networks.hpp"

#include "base/format.hpp"
#include "base/strings.hpp"
#include "plugin/commands/network/headings.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::network {
namespace {

namespace nets = client::w_cloud_networks;
using Nets = nets::Client;
using frame::ListCell;
using frame::PayloadOf;
using i18n::MessageId;
using i18n::T;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;
using utils::PFtoA;

// One message for a malformed --ip-range, in creation as in update.
constexpr std::string_view kMalformedRange =
    MessageId("Error while updating network: provide a range of IP addresses \"startIP-endIP\".");

}  // namespace

base::Result<std::optional<Ranges>> ParseIPRanges(std::string_view text) {
  std::optional<Ranges> ranges;
  for (const std::string& piece : base::Split(text, ",")) {
    if (piece.empty()) continue;
    const std::vector<std::string> ends = base::Split(piece, "-");
    if (ends.size() != 2) return base::Error::New("a range is not \"startIP-endIP\": " + piece);
    models::IPAddressRange range;
    range.StartingIPAddress = ends[0];
    range.EndingIPAddress = ends[1];
    if (!ranges) ranges.emplace();
    ranges->push_back(std::move(range));
  }
  return ranges;
}

std::string RangeText(const Ranges& ranges) {
  std::string text;
  for (const std::optional<models::IPAddressRange>& entry : ranges) {
    const models::IPAddressRange range = entry.value_or(models::IPAddressRange{});
    text += base::Format("[%-15s%-15s]",
                         {PAtoA(range.StartingIPAddress), PAtoA(range.EndingIPAddress)});
  }
  return text;
}

Networks NewNetworks(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return frame::NewHandler<Networks>(ui, context);
}

base::Error Networks::List(const cli::Invocation& invocation) const {
  ProgressUnlessJSON(invocation, MessageId("Listing networks under account {{.AccountName}} as "
                                           "user {{.Username}}..."));
  const auto listed =
      Call(Client.WCloudNetworks, &Nets::WcloudNetworksGetall, nets::WcloudNetworksGetallParams{});
  if (!listed.ok()) return FailGotUnder(MessageId("Failed to list networks."), listed.error);
  const models::RecordList<models::NetworkReference> references =
      PayloadOf(listed.value)
          .value_or(models::Networks{})
          .Networks.value_or(models::RecordList<models::NetworkReference>{});
  const HeadingTexts& h = Headings();

  if (!invocation.Bool("long")) {
    if (JSON(invocation)) return WriteJSON(listed.value);
    std::vector<std::vector<std::string>> rows;
    for (const auto& entry : references) {
      const models::NetworkReference r = entry.value_or(models::NetworkReference{});
      rows.push_back({PAtoA(r.NetworkID), PAtoA(r.Name), PAtoA(r.Href)});
    }
    PrintList({h.ID, h.Name, h.Address}, rows);
    return {};
  }

  std::vector<std::optional<std::string>> ids;
  for (const auto& entry : references) ids.push_back(entry ? entry->NetworkID : std::nullopt);
  const auto fetched =
      FetchEach(ids, MessageId("Unable to fetch details for network {{.NetworkID}}"), "NetworkID",
                [this](const std::string& id) {
                  return Call(Client.WCloudNetworks, &Nets::WcloudNetworksGet,
                              nets::WcloudNetworksGetParams{}.WithNetworkID(id));
                });
  if (JSON(invocation)) return WriteJSON(fetched);
  std::vector<std::vector<std::string>> rows;
  for (const auto& entry : fetched) {
    const models::Network n = entry.value_or(models::Network{});
    const Ranges public_ranges = n.PublicIPAddressRanges.value_or(Ranges{});
    rows.push_back({PAtoA(n.NetworkID), PAtoA(n.Name), PAtoA(n.Type), PFtoA(n.VlanID),
                    PAtoA(n.Cidr), RangeText(n.IPAddressRanges.value_or(Ranges{})),
                    public_ranges.empty() ? "-" : RangeText(public_ranges), n.Gateway,
                    ListCell(n.DNSServers)});
  }
  PrintList(
      {h.ID, h.Name, h.Type, h.VLAN, h.CIDRBlock, h.IPRange, h.PublicIPRange, h.Gateway, h.DNS},
      rows);
  return {};
}

base::Error Networks::Get(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Network ID is required"));
  if (!JSON(invocation)) {
    // The one progress line that shows its identifier as typed, uncoloured.
    UI->Say(
        T("Getting Network {{.NetworkID}} under account {{.AccountName}} as user "
          "{{.Username}}...",
          {{"NetworkID", *id},
           {"AccountName", EntityNameColor(Context->CurrentAccount().Name)},
           {"Username", EntityNameColor(Context->UserEmail())}}));
  }
  const auto got = Call(Client.WCloudNetworks, &Nets::WcloudNetworksGet,
                        nets::WcloudNetworksGetParams{}.WithNetworkID(*id));
  if (!got.ok()) return FailGot(got.error);
  const std::optional<models::Network> network = PayloadOf(got.value);
  if (JSON(invocation)) return WriteJSON(network);
  print(network.value_or(models::Network{}));
  return {};
}

void Networks::print(const models::Network& n) const {
  const HeadingTexts& h = Headings();
  std::vector<frame::DetailRow> rows = {
      {h.ID, PAtoA(n.NetworkID)},   {h.Name, PAtoA(n.Name)},
      {h.Type, PAtoA(n.Type)},      {h.VLAN, PFtoA(n.VlanID)},
      {h.CIDRBlock, PAtoA(n.Cidr)}, {h.IPRange, RangeText(n.IPAddressRanges.value_or(Ranges{}))},
  };
  if (n.PublicIPAddressRanges)
    rows.push_back({h.PublicIPRange, RangeText(*n.PublicIPAddressRanges)});
  rows.insert(rows.end(), {{h.Gateway, n.Gateway}, {h.DNS, ListCell(n.DNSServers)}});
  PrintDetail(rows);
}

base::Error Networks::CreatePrivate(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Network name is required."));
  const std::string cidr = invocation.String("cidr-block");
  const std::string range = invocation.String("ip-range");
  if (cidr.empty() || range.empty()) return Fail(T("cidr and ip-range are required."));
  base::Result<std::optional<Ranges>> ranges = ParseIPRanges(range);
  if (!ranges.ok()) return Fail(T(kMalformedRange));

  models::NetworkCreate body;
  body.Cidr = cidr;
  body.DNSServers = base::Fields(invocation.String("dns-servers"));
  body.Gateway = invocation.String("gateway");
  body.IPAddressRanges = std::move(ranges.value);
  body.Name = *name;
  body.Type = "vlan";
  return create(*name, body, invocation);
}

base::Error Networks::CreatePublic(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Network name is required."));
  models::NetworkCreate body;
  body.DNSServers = base::Fields(invocation.String("dns-servers"));
  body.Name = *name;
  body.Type = "pub-vlan";
  return create(*name, body, invocation);
}

base::Error Networks::create(const std::string& name, const models::NetworkCreate& body,
                             const cli::Invocation& invocation) const {
  ProgressUnlessJSON(invocation,
                     MessageId("Creating network {{.NetworkName}} under account {{.AccountName}} "
                               "as user {{.Username}}..."),
                     {{"NetworkName", name}});
  const auto created = Call(Client.WCloudNetworks, &Nets::WcloudNetworksPost,
                            nets::WcloudNetworksPostParams{}.WithBody(body));
  if (created.error) return FailGot(created.error);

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
  if (JSON(invocation)) return WriteJSON(*network);
  UI->Say(T(message, {{"NetworkName", EntityNameColor(name)}}));
  print(network->value_or(models::Network{}));
  return {};
}

base::Error Networks::Set(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Network id is required"));
  const std::string name = invocation.String("name");
  const std::vector<std::string> servers = base::Fields(invocation.String("dns-servers"));
  const std::string gateway = invocation.String("gateway");
  const std::string range = invocation.String("ip-range");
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
    body.IPAddressRanges = std::move(ranges.value);
  }

  ProgressUnlessJSON(invocation,
                     MessageId("Updating network {{.NetworkID}} under account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"NetworkID", *id}});
  const auto updated = Call(Client.WCloudNetworks, &Nets::WcloudNetworksPut,
                            nets::WcloudNetworksPutParams{}.WithNetworkID(*id).WithBody(body));
  if (!updated.ok()) return FailGotUnder(MessageId("Failed to update network."), updated.error);
  const std::optional<models::Network> network = PayloadOf(updated.value);
  if (JSON(invocation)) return WriteJSON(network);
  print(network.value_or(models::Network{}));
  return {};
}

base::Error Networks::Delete(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Network id is required"));
  Progress(MessageId("Deleting network {{.NetworkID}} under account {{.AccountName}} as user "
                     "{{.Username}}..."),
           {{"NetworkID", *id}});
  const auto deleted = Call(Client.WCloudNetworks, &Nets::WcloudNetworksDelete,
                            nets::WcloudNetworksDeleteParams{}.WithNetworkID(*id));
  if (!deleted.ok()) return FailGotUnder(MessageId("Failed to delete network."), deleted.error);
  if (!deleted.value) return Fail(T("Network deletion failure, unknown error"));
  UI->Ok();
  UI->Say(T("Network ID {{.NetworkID}} is deleted.", {{"NetworkID", *id}}));
  return {};
}

}  // namespace plugin::commands::network
