#pragma once

// The table headings of the volume and storage-type handlers, translated
// once in the locale chosen at start-up.

#include <string>

namespace plugin::commands::storage {

struct HeadingTexts {
  std::string Type, Description, Bootable, Created, Shareable, ID, Name, Profile, Status, Size,
      Address, Updated;
};
const HeadingTexts& Headings();

// Start-up, after the translation: the headings.
void Init();

}  // namespace plugin::commands::storage
