/*
 * Ties a storage type to its JSON keys, with a list of two values for its state that is parsed
 * when the descriptor is first built.
 */
#include "models/storage_type.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const StorageType*) {
  using R = StorageType;
  static const Descriptor d{
      "StorageType",
      {
          Plain<&R::Default>("default"),
          Plain<&R::Description>("description"),
          WhenSet<&R::State>("state").OneOf(R"(["active","inactive"])"),
          Plain<&R::Type>("type"),
      },
  };
  return d;
}

}  // namespace models
