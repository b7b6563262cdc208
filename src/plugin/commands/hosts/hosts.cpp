#include "plugin/commands/hosts/hosts.hpp"

#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::hosts {

namespace sites = client::open_stacks;
using frame::PayloadOf;
using i18n::MessageId;
using i18n::T;

Hosts NewHosts(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return {std::make_unique<common::UIWithContextAndClient>(
      common::NewUIWithContextAndClient(ui, context))};
}

base::Error Hosts::Owner(const cli::Invocation& invocation) const {
  const frame::Handler h{&Cmd->UI, &Cmd->Context, Cmd->Client};
  const std::optional<std::string> hostname = frame::Handler::OneArgument(invocation);
  if (!hostname) return h.Fail(T("HOSTNAME is required"));
  h.ProgressUnlessJSON(invocation,
                       MessageId("Getting owner information for wvm instances on host "
                                 "{{.Hostname}} under account {{.AccountName}} as user "
                                 "{{.Username}}..."),
                       {{"Hostname", *hostname}});
  const base::Result<std::string> site = common::FindSiteOfRegion(*Cmd);
  if (!site.ok()) return h.FailGot(site.error);
  const auto got = h.Call(Cmd->Client.OpenStacks, &sites::Client::ServiceBrokerOpenstacksHostsGet,
                          sites::ServiceBrokerOpenstacksHostsGetParams{}
                              .WithOpenstackID(site.value)
                              .WithHostname(*hostname));
  if (!got.ok()) return h.FailGot(got.error);
  const std::optional<models::HostInfo> host = PayloadOf(got.value);
  if (h.JSON(invocation)) return h.WriteJSON(host);
  common::PrintHostOwnerInfo(Cmd->UI, host.value_or(models::HostInfo{}));
  return {};
}

}  // namespace plugin::commands::hosts
