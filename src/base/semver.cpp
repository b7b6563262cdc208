/*
 * Parses a semantic version into three numbers with optional pre-release and build texts, and
 * writes it back in the same form. ParseSemver cuts the text from the right, and any part that
 * does not fit makes the whole result empty.
 */
#include "base/semver.hpp"

#include <cstdint>
#include <limits>

#include "base/strings.hpp"

namespace base {
namespace {

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<int64_t> Number(std::string_view s) {
  // "0" is a number, but "01" is refused.
  if (!IsDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  int64_t n = 0;
  for (char c : s) {
    const int d = c - '0';
    // Tests before multiplying, so `n` cannot overflow: after 922337203685477580 a final 7 gives
    // the largest int64_t, while an 8 is refused.
    if (n > (std::numeric_limits<int64_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

bool ValidIdentifiers(std::string_view s, bool numeric_without_leading_zero) {
  for (const std::string& id : Split(s, ".")) {
    if (id.empty()) return false;
    for (char c : id) {
      const bool ok =
          (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
    }
    // Applies to pre-release identifiers only: "1.0.0-01" is refused and "1.0.0+01" accepted.
    if (numeric_without_leading_zero && IsDigits(id) && id.size() > 1 && id[0] == '0') return false;
  }
  return true;
}

}  // namespace

std::string Semver::String() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

std::optional<Semver> ParseSemver(std::string_view text) {
  Semver v;
  // The build is cut off first because it may hold hyphens: "1.2.3+a-b" has the build "a-b" and no
  // pre-release.
  if (const size_t plus = text.find('+'); plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!ValidIdentifiers(v.build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  // The first hyphen splits, so "1.2.3-rc-1" gives the pre-release "rc-1".
  if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    if (!ValidIdentifiers(v.pre, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  const std::vector<std::string> parts = Split(text, ".");
  if (parts.size() != 3) return std::nullopt;
  const auto major = Number(parts[0]);
  const auto minor = Number(parts[1]);
  const auto patch = Number(parts[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

}  // namespace base
