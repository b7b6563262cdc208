/*
 * Describes the volume records field by field: the listing and its entries, the full volume, and
 * the bodies of creation and update. The records share many keys but not the kind of field, so
 * each has a list of its own, and a change to a shared key has to be made in every list that names
 * it.
 */
#include "models/volume.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const VolumeReference*) {
  using R = VolumeReference;
  static const Descriptor d{
      "VolumeReference",
      {
          WhenSet<&R::BootVolume>("bootVolume"),
          Required<&R::Bootable>("bootable"),
          Required<&R::CreationDate>("creationDate"),
          WhenSet<&R::DeleteOnTermination>("deleteOnTermination"),
          Required<&R::DiskType>("diskType"),
          Required<&R::Href>("href"),
          Required<&R::LastUpdateDate>("lastUpdateDate"),
          Required<&R::Name>("name"),
          Required<&R::Shareable>("shareable"),
          Required<&R::Size>("size"),
          Required<&R::State>("state"),
          Required<&R::VolumeID>("volumeID"),
      },
  };
  return d;
}

const Descriptor& Describe(const Volumes*) {
  using R = Volumes;
  static const Descriptor d{
      "Volumes",
      {
          Required<&R::Volumes>("volumes"),
      },
  };
  return d;
}

// Not the same rules as VolumeReference: bootable and shareable are WhenSet here but Required
// there, diskType and state are Plain here but Required there, and href is missing.
const Descriptor& Describe(const Volume*) {
  using R = Volume;
  static const Descriptor d{
      "Volume",
      {
          WhenSet<&R::BootVolume>("bootVolume"),
          WhenSet<&R::Bootable>("bootable"),
          Required<&R::CreationDate>("creationDate"),
          WhenSet<&R::DeleteOnTermination>("deleteOnTermination"),
          Plain<&R::DiskType>("diskType"),
          Required<&R::LastUpdateDate>("lastUpdateDate"),
          Required<&R::Name>("name"),
          WhenSet<&R::Shareable>("shareable"),
          Required<&R::Size>("size"),
          Plain<&R::State>("state"),
          Required<&R::VolumeID>("volumeID"),
      },
  };
  return d;
}

// The affinityPolicy values are held as a JSON array in text, so the compiler doesn't check them;
// the member itself is an ordinary string.
const Descriptor& Describe(const CreateDataVolume*) {
  using R = CreateDataVolume;
  static const Descriptor d{
      "CreateDataVolume",
      {
          WhenSet<&R::AffinityPolicy>("affinityPolicy").OneOf(R"(["affinity","anti-affinity"])"),
          WhenSet<&R::AffinityVolume>("affinityVolume"),
          Required<&R::DiskType>("diskType"),
          Required<&R::Name>("name"),
          WhenSet<&R::Shareable>("shareable"),
          Required<&R::Size>("size"),
          Plain<&R::VolumePool>("volumePool"),
      },
  };
  return d;
}

// Size is a bare number and the other three are Optional, so size alone has no unset state of its
// own.
const Descriptor& Describe(const UpdateVolume*) {
  using R = UpdateVolume;
  static const Descriptor d{
      "UpdateVolume",
      {
          WhenSet<&R::Bootable>("bootable"),
          WhenSet<&R::Name>("name"),
          WhenSet<&R::Shareable>("shareable"),
          Plain<&R::Size>("size"),
      },
  };
  return d;
}

}  // namespace models
