#pragma once

// The table headings of the network handler, translated once in the locale
// chosen at start-up.

#include <string>

namespace plugin::commands::network {

struct HeadingTexts {
  std::string Address, CIDRBlock, DNS, Gateway, ID, IPRange, Name, PublicIPRange, Type, VLAN;
};
const HeadingTexts& Headings();

// Start-up, after the translation: the headings.
void Init();

}  // namespace plugin::commands::network
