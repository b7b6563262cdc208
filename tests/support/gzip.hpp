#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// `data` as one gzip member.
std::string Gzip(std::string_view data);

}  // namespace testing_support
