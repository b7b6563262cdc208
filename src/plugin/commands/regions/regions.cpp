/*
 * Prints the owners of the server instances on the hosts of the targeted region's site. Owner
 * takes the region from the context, not from an argument, resolves it to a site id and fetches
 * that site's record; the hosts and their owners come in this one reply.
 */
#include "plugin/commands/regions/regions.hpp"

#include "client/open_stacks/open_stacks_client.hpp"
#include "plugin/common/common.hpp"

namespace plugin::commands::regions {

namespace sites = client::open_stacks;
using frame::PayloadOf;

base::Error Regions::Owner(const cli::Invocation& invocation) const {
  const std::string region = utils::GetRegion(*Context);
  ProgressUnlessJSON(invocation,
                     MessageId("Getting owner information for wvm instances on region "
                               "{{.Region}} under account {{.AccountName}} as user "
                               "{{.Username}}..."),
                     {{"Region", region}});
  const base::Result<std::string> site =
      common::FindSiteOfRegion(Client, *Context, common::SiteListFailure::kFindingForRegion);
  if (!site.ok()) return FailGot(site.error());
  const auto got =
      Call(Client.OpenStacks, &sites::Client::ServiceBrokerOpenstacksOpenstackGet,
           sites::ServiceBrokerOpenstacksOpenstackGetParams{}.WithOpenstackID(site.value()));
  if (!got.ok()) return FailGot(got.error());
  const std::optional<models::OpenStackInfo> info = PayloadOf(got.value());
  if (JSON(invocation)) return WriteJSON(info);
  // Both value_or calls return by value, so the list outlives the temporary record it is taken
  // from. An absent record or host list prints nothing, and a null entry prints as a host with
  // nothing set.
  for (const auto& entry : info.value_or(models::OpenStackInfo{})
                               .Hosts.value_or(models::RecordList<models::HostInfo>{})) {
    const models::HostInfo host = entry.value_or(models::HostInfo{});
    PrintDetail({{"Hostname", utils::PAtoA(host.Hostname)}});
    common::PrintHostOwnerInfo(*UI, host);
  }
  return {};
}

}  // namespace plugin::commands::regions
