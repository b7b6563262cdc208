/*
 * Holds the data of volume listing, reading, creation and update in plain structs, each with a
 * Describe overload that supplies its keys. A member has to be added both to its struct and to the
 * descriptor list, since the compiler doesn't notice one that is left out of the list.
 */
#pragma once

#include "models/record.hpp"

namespace models {

// One volume of a listing.
struct VolumeReference {
  Optional<bool> BootVolume;
  Optional<bool> Bootable;
  Optional<base::DateTime> CreationDate;
  Optional<bool> DeleteOnTermination;
  Optional<std::string> DiskType;
  Optional<std::string> Href;
  Optional<base::DateTime> LastUpdateDate;
  Optional<std::string> Name;
  Optional<bool> Shareable;
  Optional<double> Size;
  Optional<std::string> State;
  Optional<std::string> VolumeID;
};
const Descriptor& Describe(const VolumeReference*);

// A listing of volumes.
struct Volumes {
  Optional<RecordList<VolumeReference>> Volumes;
};
const Descriptor& Describe(const Volumes*);

// One volume in full.
struct Volume {
  Optional<bool> BootVolume;
  Optional<bool> Bootable;
  Optional<base::DateTime> CreationDate;
  Optional<bool> DeleteOnTermination;
  // Bare text, unlike the Optional one in VolumeReference: a volume without a disk type reads as
  // empty.
  std::string DiskType;
  Optional<base::DateTime> LastUpdateDate;
  Optional<std::string> Name;
  Optional<bool> Shareable;
  Optional<double> Size;
  std::string State;
  Optional<std::string> VolumeID;
};
const Descriptor& Describe(const Volume*);

// The request body of volume creation.
struct CreateDataVolume {
  // The descriptor limits this to affinity or anti-affinity; the type doesn't.
  Optional<std::string> AffinityPolicy;
  Optional<std::string> AffinityVolume;
  Optional<std::string> DiskType;
  Optional<std::string> Name;
  Optional<bool> Shareable;
  Optional<double> Size;
  std::string VolumePool;
};
const Descriptor& Describe(const CreateDataVolume*);

// The request body of volume update.
struct UpdateVolume {
  Optional<bool> Bootable;
  Optional<std::string> Name;
  Optional<bool> Shareable;
  // Zero is also the starting value, so a size of 0 can't be told from one never assigned.
  double Size = 0;
};
const Descriptor& Describe(const UpdateVolume*);

}  // namespace models
