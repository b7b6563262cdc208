#pragma once

#include "models/record.hpp"

namespace models {

// One snapshot of a server instance's volumes.
struct Snapshot {
  base::DateTime CreationDate;
  std::string Description;
  base::DateTime LastUpdateDate;
  Optional<std::string> Name;
  Optional<std::string> WvmInstanceID;
  Optional<std::string> SnapshotID;
  std::string Status;
  std::string StatusURL;
  Optional<TextMap> VolumeSnapshots;
};
const Descriptor& Describe(const Snapshot*);

// A list of snapshots.
struct Snapshots {
  Optional<RecordList<Snapshot>> Snapshots;
};
const Descriptor& Describe(const Snapshots*);

// The request body of snapshot creation: the new snapshot's name and description and the volumes
// that it takes.
struct SnapshotCreate {
  std::string Description;
  Optional<std::string> Name;
  Optional<TextList> VolumeIDs;
};
const Descriptor& Describe(const SnapshotCreate*);

// The 202 reply of snapshot creation.
struct SnapshotCreateResponse {
  Optional<std::string> SnapshotID;
  Optional<std::string> StatusURL;
};
const Descriptor& Describe(const SnapshotCreateResponse*);

// The request body of snapshot update: the new name and description.
struct SnapshotUpdate {
  std::string Description;
  std::string Name;
};
const Descriptor& Describe(const SnapshotUpdate*);

}  // namespace models
