#pragma once

// What the owner reports share: the translated owner headings and the owner
// table of one host.

#include <string>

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

// Start-up, after the translation: the owner headings.
void Init();

}  // namespace plugin::common
