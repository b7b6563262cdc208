#pragma once

#include <string>
#include <string_view>

namespace sdk::skyrel::trace {

// What stands in the trace in place of a hidden value.
inline constexpr std::string_view HiddenDataMarker = "[PRIVATE DATA HIDDEN]";

// The text with credentials replaced by HiddenDataMarker: the values of the
// header lines Authorization, Proxy-Authorization, Cookie, Set-Cookie,
// X-Api-Key and X-Auth...; of query and form fields whose names end in
// password, token, apikey or passcode, or contain secret, passcode,
// accesskey or privatekey (up to the next "&"); and the whole values, of any
// kind, of JSON members whose names contain password, token or apikey (with
// no underscore after the word, so "token_type" shows), or secret, passcode,
// accesskey or privatekey. Names match ignoring case, "_" and "-" between
// the letters of a word; JSON white space may stand around the colon.
std::string Sanitize(std::string_view text);

}  // namespace sdk::skyrel::trace
