#pragma once

#include "models/record.hpp"

namespace models {

// One storage type of a region.
struct StorageType {
  bool Default = false;
  std::string Description;
  Optional<std::string> State;
  std::string Type;
};
const Descriptor& Describe(const StorageType*);

// The storage types of one region, written and read as one JSON array.
using RegionStorageTypes = RecordList<StorageType>;

// The storage types of every region by the region's name, written and read as
// one JSON object; an entry may be null.
using StorageTypes = std::map<std::string, std::optional<RegionStorageTypes>>;

}  // namespace models
