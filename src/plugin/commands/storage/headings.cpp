/*
 * Translates the volume and storage-type headings on the first call and returns the same object to
 * later ones.
 */
#include "plugin/commands/storage/headings.hpp"

#include "plugin/i18n/i18n.hpp"

namespace plugin::commands::storage {

using i18n::T;

const HeadingTexts& Headings() {
  static const HeadingTexts headings = {
      .Type = T("Type"),
      .Description = T("Description"),
      .Bootable = T("Bootable"),
      .Created = T("Created"),
      .Shareable = T("Shareable"),
      .ID = T("ID"),
      .Name = T("Name"),
      .Profile = T("Profile"),
      .Status = T("Status"),
      .Size = T("Size"),
      .Address = T("Address"),
      .Updated = T("Updated"),
  };
  return headings;
}

// The result is dropped: the call is made for its side effect of filling the static.
void Init() { Headings(); }

}  // namespace plugin::commands::storage
