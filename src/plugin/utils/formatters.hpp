#pragma once

// Table cells from optional values: "-" stands for a value that is absent.

#include <optional>
#include <string>
#include <vector>

namespace plugin::utils {

std::string PAtoA(const std::optional<std::string>& text);
std::string PBtoA(const std::optional<bool>& value);
// The shortest decimal text that reads back as the same number, always in
// positional form (2, 0.25, 100000000000000000000000).
std::string PFtoA(const std::optional<double>& number);
std::string FtoA(double number);
// Three significant digits as printf's %.3G gives them (1.23E+03, 12.3, 20).
std::string PF64toa(const std::optional<double>& number);
// The items joined with ", ", "-" for none.
std::string FormatList(const std::vector<std::string>& items);

}  // namespace plugin::utils
