#pragma once

#include <string>
#include <string_view>

namespace sdk::skyrel::trace {

// What stands in the trace in place of a hidden value.
inline constexpr std::string_view HiddenDataMarker = "[PRIVATE DATA HIDDEN]";

// The text with credentials replaced by HiddenDataMarker: the values of
// Authorization and X-Auth... header lines; of query and form fields whose
// names end in password, token, apikey or passcode, or contain secret,
// passcode or accesskey (up to the next "&"); and the whole string values of
// JSON members whose names contain password, token or apikey (with no
// underscore after the word, so "token_type" shows), or secret, passcode or
// accesskey. Names match in any case.
std::string Sanitize(std::string_view text);

}  // namespace sdk::skyrel::trace
