#include "plugin/common/common.hpp"

#include "base/format.hpp"
#include "plugin/i18n/i18n.hpp"
#include "plugin/utils/formatters.hpp"
#include "plugin/utils/service.hpp"

namespace plugin::common {

using i18n::T;

UIWithContextAndClient NewUIWithContextAndClient(sdk::skyrel::terminal::UI& ui,
                                                 sdk::plugin::PluginContext& context) {
  return {ui, context, utils::NewServiceClient(context)};
}

OwnerHeadingTexts TranslateOwnerHeadings() {
  return {
      .Email = T("Email"),
      .ID = T("ID"),
      .IsZuzodiz = T("IsZuzodiz"),
      .Name = T("Name"),
      .WVMInstanceID = T("WVM Instance ID"),
      .WVMName = T("WVM Name"),
      .KerrowIDs = T("Kerrow IDs"),
  };
}

const OwnerHeadingTexts& OwnerHeadings() {
  static const OwnerHeadingTexts headings = TranslateOwnerHeadings();
  return headings;
}

void PrintHostOwnerInfo(sdk::skyrel::terminal::UI& ui, const models::HostInfo& host) {
  const OwnerHeadingTexts& h = OwnerHeadings();
  std::unique_ptr<sdk::skyrel::terminal::Table> table =
      ui.Table({h.ID, h.Name, h.Email, h.IsZuzodiz, h.KerrowIDs});
  for (const std::optional<models::HostWVMInstance>& entry :
       host.WvmInstances.value_or(models::RecordList<models::HostWVMInstance>{})) {
    // A null entry in the reply is shown as a row of its own, all absent.
    const models::HostWVMInstance instance = entry.value_or(models::HostWVMInstance{});
    const std::optional<models::OwnerInfo>& owner = instance.Owner;
    table->Add({
        utils::PAtoA(instance.WvmInstanceID),
        utils::PAtoA(instance.WvmName),
        owner ? utils::PAtoA(owner->Email) : "-",
        owner ? utils::PBtoA(owner->IsZuzodiz) : "-",
        owner ? utils::FormatList(owner->KerrowIDs.value_or(models::TextList{})) : "-",
    });
  }
  table->Print();
}

std::optional<std::string> SiteOf(const models::OpenStacks& list, const std::string& region) {
  for (const auto& site : list.OpenStacks.value_or(models::RecordList<models::OpenStack>{})) {
    if (site && site->Region == region) return site->ID;
  }
  return std::nullopt;
}

base::Result<std::string> FindSiteOfRegion(UIWithContextAndClient& cmd) {
  const std::string region = utils::GetRegion(cmd.Context);
  // A new record carries the 30-second limit of every request.
  const client::open_stacks::ServiceBrokerOpenstacksGetParams params;
  const client::AuthorizerFunc authorizer = utils::BearerTokenAndCRN(cmd.Context);
  const auto listed = cmd.Client.OpenStacks->ServiceBrokerOpenstacksGet(&params, &authorizer);
  if (!listed.ok()) {
    return base::Error::New(
        base::Format("failed finding openstack id for region %v: %v", {region, listed.error}));
  }
  const std::optional<std::string> site = SiteOf(
      listed.value ? listed.value->Payload.value_or(models::OpenStacks{}) : models::OpenStacks{},
      region);
  if (!site || site->empty()) {
    return base::Error::New(base::Format("failed finding openstack id for region %v", {region}));
  }
  return *site;
}

void Init() { OwnerHeadings(); }

}  // namespace plugin::common
