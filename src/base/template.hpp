#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/format.hpp"

namespace base {

// Named values for "{{.Name}}" placeholders.
using TemplateValues = std::map<std::string, FormatArg, std::less<>>;

// What a placeholder shows when the values hold no entry for its name.
inline constexpr std::string_view kNoValue = "<no value>";

// Fills every "{{.Name}}" (blanks allowed inside the braces) with the plain
// text of its value. A text without "{{" is returned unchanged; so is a text
// whose actions are not all "{{.Name}}" placeholders.
std::string FillTemplate(std::string_view text, const TemplateValues& values);

}  // namespace base
