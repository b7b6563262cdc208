#pragma once

#include <string>
#include <string_view>

#include "base/error.hpp"

namespace base {

// Standard alphabet with "=" padding (RFC 4648 section 4).
std::string Base64Encode(std::string_view bytes);
Result<std::string> Base64Decode(std::string_view text);
// URL- and file-name-safe alphabet, "-" and "_" (RFC 4648 section 5). Padding
// is required to complete the last group; any other character, or a last
// group of a single character, is an error.
Result<std::string> Base64UrlDecode(std::string_view text);

}  // namespace base
