#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// URL-safe Base64 without padding, as token segments carry it.
std::string Base64UrlSegment(std::string_view bytes);

// A signed-looking access token "<type> <header>.<claims>.<signature>" whose
// claims segment holds `claims_json`; no type prefix when `type` is empty.
std::string MakeToken(std::string_view claims_json, std::string_view type = "Bearer");

}  // namespace testing_support
