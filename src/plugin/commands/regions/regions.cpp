#include "plugin/commands/regions/regions.hpp"

#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::regions {

namespace sites = client::open_stacks;
using frame::PayloadOf;
using i18n::MessageId;

Regions NewRegions(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return {std::make_unique<common::UIWithContextAndClient>(
      common::NewUIWithContextAndClient(ui, context))};
}

base::Error Regions::Owner(const cli::Invocation& invocation) const {
  const frame::Handler h{&Cmd->UI, &Cmd->Context, Cmd->Client};
  const std::string region = utils::GetRegion(Cmd->Context);
  h.ProgressUnlessJSON(invocation,
                       MessageId("Getting owner information for wvm instances on region "
                                 "{{.Region}} under account {{.AccountName}} as user "
                                 "{{.Username}}..."),
                       {{"Region", region}});
  const base::Result<std::string> site = common::FindSiteOfRegion(*Cmd);
  if (!site.ok()) return h.FailGot(site.error);
  const auto got =
      h.Call(Cmd->Client.OpenStacks, &sites::Client::ServiceBrokerOpenstacksOpenstackGet,
             sites::ServiceBrokerOpenstacksOpenstackGetParams{}.WithOpenstackID(site.value));
  if (!got.ok()) return h.FailGot(got.error);
  const std::optional<models::OpenStackInfo> info = PayloadOf(got.value);
  if (h.JSON(invocation)) return h.WriteJSON(info);
  for (const std::optional<models::HostInfo>& entry :
       info.value_or(models::OpenStackInfo{})
           .Hosts.value_or(models::RecordList<models::HostInfo>{})) {
    const models::HostInfo host = entry.value_or(models::HostInfo{});
    h.PrintDetail({{"Hostname", utils::PAtoA(host.Hostname)}});
    common::PrintHostOwnerInfo(Cmd->UI, host);
  }
  return {};
}

}  // namespace plugin::commands::regions
