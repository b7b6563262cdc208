/*
 * Looks up the site of the targeted region and prints the owners of a host's instances.
 * FindSiteOfRegion fetches the site list with an authorizer built from the context and leaves the
 * choice of site to SiteOf; PrintHostOwnerInfo turns a host record already fetched into a table.
 * The headings sit in one function-local static filled by the first OwnerHeadings call, so Init
 * must run after the translation is installed: an earlier call would fix the texts of the
 * translator in force at that moment.
 */
#include "plugin/common/common.hpp"

#include "base/format.hpp"
#include "client/open_stacks/open_stacks_client.hpp"
#include "plugin/i18n/i18n.hpp"
#include "plugin/utils/formatters.hpp"
#include "plugin/utils/service.hpp"

namespace plugin::common {

using i18n::T;

namespace {

// The id of the first site of `region` in the list's order, the region
// compared whole, case included; absent when none matches or the matching
// site has no id.
std::optional<std::string> SiteOf(const models::OpenStacks& list, const std::string& region) {
  for (const auto& site : list.OpenStacks.value_or(models::RecordList<models::OpenStack>{})) {
    // Null entries are skipped. The first match ends the search even when it has no id, so a later
    // site of the same region is not tried.
    if (site && site->Region == region) return site->ID;
  }
  return std::nullopt;
}

}  // namespace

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
  // The cells added below follow the order of these five headings; change both together.
  std::unique_ptr<sdk::skyrel::terminal::Table> table =
      ui.Table({h.ID, h.Name, h.Email, h.IsZuzodiz, h.KerrowIDs});
  for (const auto& entry :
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

base::Result<std::string> FindSiteOfRegion(const client::WexorIaas& client,
                                           sdk::plugin::PluginContext& context,
                                           SiteListFailure wording) {
  const std::string region = utils::GetRegion(context);
  // A new record carries the 30-second limit of every request.
  const client::open_stacks::ServiceBrokerOpenstacksGetParams params;
  const client::AuthorizerFunc authorizer = utils::BearerTokenAndCRN(context);
  const auto listed = client.OpenStacks->ServiceBrokerOpenstacksGet(&params, &authorizer);
  if (!listed.ok()) {
    // Both wordings include the service's error text, and Wrap is also handed the error itself.
    return base::Error::Wrap(wording == SiteListFailure::kGettingOpenstacks
                                 ? base::Format("failed getting openstacks: %v", {listed.error()})
                                 : base::Format("failed finding openstack id for region %v: %v",
                                                {region, listed.error()}),
                             listed.error());
  }
  // A null reply or one without a payload counts as an empty list, so for eu-de it ends in "failed
  // finding openstack id for region eu-de".
  const std::optional<std::string> site =
      SiteOf(listed.value() ? listed.value()->Payload.value_or(models::OpenStacks{})
                            : models::OpenStacks{},
             region);
  if (!site || site->empty()) {
    return base::Error::New(base::Format("failed finding openstack id for region %v", {region}));
  }
  return *site;
}

void Init() { OwnerHeadings(); }

}  // namespace plugin::common
