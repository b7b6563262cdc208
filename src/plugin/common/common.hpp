#pragma once

// What the owner reports share: the translated owner headings and the owner
// table of one host.

#include <string>

#include "models/open_stack.hpp"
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

// Start-up, after the translation: the owner headings.
void Init();

}  // namespace plugin::common
