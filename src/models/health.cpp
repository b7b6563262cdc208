/*
 * Maps the JSON keys of the broker's health and build replies onto struct members.
 */
#include "models/health.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const Health*) {
  using R = Health;
  static const Descriptor d{
      "Health",
      {
          Required<&R::Status>("status"),
      },
  };
  return d;
}

// The struct has a member of its own name, so it must not declare a constructor.
const Descriptor& Describe(const Version*) {
  using R = Version;
  static const Descriptor d{
      "Version",
      {
          Plain<&R::BuildDate>("buildDate"),
          Plain<&R::GoVersion>("goVersion"),
          Plain<&R::Hostname>("hostname"),
          Plain<&R::Version>("version"),
      },
  };
  return d;
}

}  // namespace models
