#pragma once

// What the owner reports share: the translated owner headings, the owner
// table of one host and the site of the targeted region.

#include <string>

#include "base/error.hpp"
#include "client/wexor_iaas.hpp"
#include "models/open_stack.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::common {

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

// How a failed site list reads: the instance's owner names the list, the
// region and host reports name the region.
enum class SiteListFailure {
  kGettingOpenstacks,  // "failed getting openstacks: " and the error
  kFindingForRegion,   // "failed finding openstack id for region ", the region, ": " and the error
};

// The site of the targeted region, looked up at the service for an owner
// report. The failures are texts of their own, never translated; a site
// without an id fails as one that is missing, naming the region.
base::Result<std::string> FindSiteOfRegion(const client::WexorIaas& client,
                                           sdk::plugin::PluginContext& context,
                                           SiteListFailure wording);

// Start-up, after the translation: the owner headings.
void Init();

}  // namespace plugin::common
