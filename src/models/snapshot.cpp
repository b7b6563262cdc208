/*
 * Maps snapshots, their listing and the bodies that create and update them to JSON through
 * descriptors built on first use. The listing nests whole Snapshot records, so a key changed in
 * that table also changes in each listed entry.
 */
#include "models/snapshot.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const Snapshot*) {
  using R = Snapshot;
  // The key is "statusUrl" while the IDs end in a capital "ID"; the writer copies these spellings
  // as they stand.
  static const Descriptor d{
      "Snapshot",
      {
          Always<&R::CreationDate>("creationDate"),
          Plain<&R::Description>("description"),
          Always<&R::LastUpdateDate>("lastUpdateDate"),
          Required<&R::Name>("name"),
          Required<&R::WvmInstanceID>("wvmInstanceID"),
          Required<&R::SnapshotID>("snapshotID"),
          Plain<&R::Status>("status"),
          Plain<&R::StatusURL>("statusUrl"),
          Always<&R::VolumeSnapshots>("volumeSnapshots"),
      },
  };
  return d;
}

const Descriptor& Describe(const Snapshots*) {
  using R = Snapshots;
  static const Descriptor d{
      "Snapshots",
      {
          Required<&R::Snapshots>("snapshots"),
      },
  };
  return d;
}

const Descriptor& Describe(const SnapshotCreate*) {
  using R = SnapshotCreate;
  static const Descriptor d{
      "SnapshotCreate",
      {
          Plain<&R::Description>("description"),
          Required<&R::Name>("name"),
          Required<&R::VolumeIDs>("volumeIDs"),
      },
  };
  return d;
}

const Descriptor& Describe(const SnapshotCreateResponse*) {
  using R = SnapshotCreateResponse;
  static const Descriptor d{
      "SnapshotCreateResponse",
      {
          Required<&R::SnapshotID>("snapshotID"),
          Required<&R::StatusURL>("statusUrl"),
      },
  };
  return d;
}

const Descriptor& Describe(const SnapshotUpdate*) {
  using R = SnapshotUpdate;
  // Both members are plain strings, so after a read into a fresh record an absent name looks the
  // same as an empty one. Creation differs, as its name is Optional and Required.
  static const Descriptor d{
      "SnapshotUpdate",
      {
          Plain<&R::Description>("description"),
          Plain<&R::Name>("name"),
      },
  };
  return d;
}

}  // namespace models
