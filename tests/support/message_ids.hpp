#pragma once

// Collects the message ids that the code hands to the translation function:
// the string literals (adjacent ones joined) directly inside T(...) or
// MessageId(...), outside comments.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The ids in one source text, in the order written.
std::vector<std::string> MessageIdsIn(std::string_view source);
// The ids of every .cpp and .hpp file below `folder`.
std::set<std::string> CollectMessageIds(const std::string& folder);

}  // namespace testing_support
