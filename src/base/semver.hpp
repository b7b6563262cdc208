#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A semantic version "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]".
struct Semver {
  int64_t major = 0;
  int64_t minor = 0;
  int64_t patch = 0;
  std::string pre;    // without its "-"
  std::string build;  // without its "+"

  // The canonical text.
  std::string String() const;
};

// Strict: three numbers without leading zeros or signs, identifiers of
// [0-9A-Za-z-] separated by ".", numeric pre-release identifiers without
// leading zeros, no blanks and no "v" prefix.
std::optional<Semver> ParseSemver(std::string_view text);

}  // namespace base
