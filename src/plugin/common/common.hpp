#pragma once

// What the owner reports share: the translated owner headings and the owner
// table of one host.

#include <optional>
#include <string>

#include "client/wexor_iaas.hpp"
#include "models/open_stack.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::common {

// What an owner report works with during one command.
struct UIWithContextAndClient {
  sdk::skyrel::terminal::UI& UI;
  sdk::plugin::PluginContext& Context;
  client::WexorIaas Client;
};
// The bundle with the service's API client built as every command builds
// its own; no request is made.
UIWithContextAndClient NewUIWithContextAndClient(sdk::skyrel::terminal::UI& ui,
                                                 sdk::plugin::PluginContext& context);

// The seven owner headings, translated once. Only ID and Name have
// catalogue entries; the others print in English in every locale.
struct OwnerHeadingTexts {
  std::string Email;
  std::string ID;
  std::string IsZuzodiz;
  std::string Name;
  std::string WVMInstanceID;
  std::string WVMName;
  std::string KerrowIDs;
};
const OwnerHeadingTexts& OwnerHeadings();
// The same, translated anew.
OwnerHeadingTexts TranslateOwnerHeadings();

// The host's server instances with their owners: one row each of the
// instance id and name and the owner's e-mail, IsZuzodiz mark and Kerrow ids,
// "-" for what is absent. A host without instances prints the headings alone.
void PrintHostOwnerInfo(sdk::skyrel::terminal::UI& ui, const models::HostInfo& host);

// The id of the first site of `region` in the list's order, the region
// compared whole, case included; absent when none matches or the matching
// site has no id.
std::optional<std::string> SiteOf(const models::OpenStacks& list, const std::string& region);

// The site of the targeted region, looked up at the service for a region or
// host report. The failures are texts of their own that name the region; a
// site without an id fails as one that is missing.
base::Result<std::string> FindSiteOfRegion(UIWithContextAndClient& cmd);

// Start-up, after the translation: the owner headings.
void Init();

}  // namespace plugin::common
