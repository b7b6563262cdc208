/*
 * Lists the account's service instances and stores the choice of one. List shows each instance's
 * CRN as its ID; Target takes a CRN as its argument, checks that it parses and writes it to the
 * plugin's configuration under the service CRN key, so the choice outlasts the command.
 */
#include "plugin/commands/platform/services.hpp"

#include "crn/crn.hpp"
#include "platform/files.hpp"
#include "plugin/utils/resource_instances.hpp"
#include "sdk/plugin/plugin_config.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::platform {

using sdk::skyrel::terminal::EntityNameColor;

base::Error Services::List(const cli::Invocation& invocation) const {
  ProgressUnlessJSON(invocation,
                     MessageId("Listing services under account {{.AccountName}} as user "
                               "{{.Username}} in region {{.RegionName}}..."),
                     {{"RegionName", utils::GetRegion(*Context)}});
  const base::Result<std::vector<utils::ResourceInstance>> listed =
      utils::GetResourceInstances(*Context, *UI);
  if (!listed.ok()) return FailGot(listed.error());
  if (JSON(invocation)) return WriteJSON(listed.value());
  std::vector<std::vector<std::string>> rows;
  for (const utils::ResourceInstance& instance : listed.value()) {
    rows.push_back({instance.CRN.String(), instance.Name});
  }
  PrintList({T("ID"), T("Name")}, std::move(rows));
  return {};
}

base::Error Services::Target(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Service ID is required"));
  // Printed with --json too, and before the CRN is checked, so a bad id is echoed before it is
  // refused.
  Progress(MessageId("Targeting service {{.ServiceID}}..."), {{"ServiceID", *id}});
  // The parse serves as a check alone. It comes before the write, so a malformed id leaves the
  // earlier choice in place.
  if (!crn::Parse(*id).ok()) {
    return Fail(T("{{.ServiceID}} is not a valid CRN", {{"ServiceID", EntityNameColor(*id)}}));
  }
  // Stored as typed; the requests send it in its canonical form.
  if (const base::Error e = Context->PluginConfig().Set(std::string(utils::kServiceCRNKey),
                                                        base::json::Value::String(*id))) {
    // Another program kept rewriting the store: the user is told so, the
    // cause on the next line.
    if (::platform::KeptChanging(e)) return Fail(T("Error setting ServiceCRN") + "\n" + e.Text());
    return Fail(T("Error setting ServiceCRN"));
  }
  return {};
}

}  // namespace plugin::commands::platform
