#pragma once

// What the fuzz targets share: stopping on a broken property, and cutting an
// input into the pieces a target builds its case from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Aborts with `property` and the texts that show the break on standard
// error, so that libFuzzer (or the replay) records the input as a finding.
void Require(bool holds, std::string_view property, std::string_view first = {},
             std::string_view second = {});

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every `separator`; n separators give n + 1 pieces.
std::vector<std::string> Split(std::string_view input, char separator);

// The input up to the first `separator`, or all of it when there is none;
// the input keeps what follows the separator.
std::string_view TakeUntil(std::string_view& input, std::string_view separator);

}  // namespace fuzz
