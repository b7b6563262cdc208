#include "plugin/common/common.hpp"

#include "plugin/i18n/i18n.hpp"

namespace plugin::common {

using i18n::T;

const OwnerHeadingTexts& OwnerHeadings() {
  static const OwnerHeadingTexts headings{
      .Email = T("Email"),
      .ID = T("ID"),
      .IsZuzodiz = T("IsZuzodiz"),
      .Name = T("Name"),
      .WVMInstanceID = T("WVM Instance ID"),
      .WVMName = T("WVM Name"),
      .KerrowIDs = T("Kerrow IDs"),
  };
  return headings;
}

void Init() { OwnerHeadings(); }

}  // namespace plugin::common
