/*
 * Reports who owns the server instances on one host, given as the command's single argument. Owner
 * first finds the site of the targeted region, then asks for the host, since the request needs
 * both the site id and the hostname. A failure at either step ends the command before the next one
 * starts.
 */
#include "plugin/commands/hosts/hosts.hpp"

#include "client/open_stacks/open_stacks_client.hpp"
#include "plugin/common/common.hpp"

namespace plugin::commands::hosts {

namespace sites = client::open_stacks;
using frame::PayloadOf;

base::Error Hosts::Owner(const cli::Invocation& invocation) const {
  const std::optional<std::string> hostname = OneArgument(invocation);
  if (!hostname) return Fail(T("HOSTNAME is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Getting owner information for wvm instances on host "
                               "{{.Hostname}} under account {{.AccountName}} as user "
                               "{{.Username}}..."),
                     {{"Hostname", *hostname}});
  const base::Result<std::string> site =
      common::FindSiteOfRegion(Client, *Context, common::SiteListFailure::kFindingForRegion);
  if (!site.ok()) return FailGot(site.error());
  const auto got = Call(Client.OpenStacks, &sites::Client::ServiceBrokerOpenstacksHostsGet,
                        sites::ServiceBrokerOpenstacksHostsGetParams{}
                            .WithOpenstackID(site.value())
                            .WithHostname(*hostname));
  if (!got.ok()) return FailGot(got.error());
  const std::optional<models::HostInfo> host = PayloadOf(got.value());
  if (JSON(invocation)) return WriteJSON(host);
  // A reply without a record prints here as a host with nothing set, while the JSON branch passes
  // the absent record on.
  common::PrintHostOwnerInfo(*UI, host.value_or(models::HostInfo{}));
  return {};
}

}  // namespace plugin::commands::hosts
