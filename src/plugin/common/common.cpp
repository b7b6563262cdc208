#include "plugin/common/common.hpp"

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

void Init() { OwnerHeadings(); }

}  // namespace plugin::common
