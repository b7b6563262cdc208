/*
 * Builds the network table headings on first use and hands out the same object from then on.
 */
#include "plugin/commands/network/headings.hpp"

#include "plugin/i18n/i18n.hpp"

namespace plugin::commands::network {

using i18n::T;

const HeadingTexts& Headings() {
  // A function static, so T runs once for each heading; a locale set later would not change these
  // texts.
  static const HeadingTexts headings = {
      .Address = T("Address"),
      .CIDRBlock = T("CIDR Block"),
      .DNS = T("DNS"),
      .Gateway = T("Gateway"),
      .ID = T("ID"),
      .IPRange = T("IP Range"),
      .Name = T("Name"),
      .PublicIPRange = T("Public IP Range"),
      .Type = T("Type"),
      .VLAN = T("VLAN"),
  };
  return headings;
}

void Init() { Headings(); }

}  // namespace plugin::commands::network
