#pragma once

#include "models/record.hpp"

namespace models {

// One volume of a listing.
struct VolumeReference {
  std::optional<bool> BootVolume;
  std::optional<bool> Bootable;
  std::optional<base::DateTime> CreationDate;
  std::optional<bool> DeleteOnTermination;
  std::optional<std::string> DiskType;
  std::optional<std::string> Href;
  std::optional<base::DateTime> LastUpdateDate;
  std::optional<std::string> Name;
  std::optional<bool> Shareable;
  std::optional<double> Size;
  std::optional<std::string> State;
  std::optional<std::string> VolumeID;
};
const Descriptor& Describe(const VolumeReference*);

// A listing of volumes.
struct Volumes {
  std::optional<RecordList<VolumeReference>> Volumes;
};
const Descriptor& Describe(const Volumes*);

// One volume in full.
struct Volume {
  std::optional<bool> BootVolume;
  std::optional<bool> Bootable;
  std::optional<base::DateTime> CreationDate;
  std::optional<bool> DeleteOnTermination;
  std::string DiskType;
  std::optional<base::DateTime> LastUpdateDate;
  std::optional<std::string> Name;
  std::optional<bool> Shareable;
  std::optional<double> Size;
  std::string State;
  std::optional<std::string> VolumeID;
};
const Descriptor& Describe(const Volume*);

// The request body of volume creation.
struct CreateDataVolume {
  std::optional<std::string> AffinityPolicy;
  std::optional<std::string> AffinityVolume;
  std::optional<std::string> DiskType;
  std::optional<std::string> Name;
  std::optional<bool> Shareable;
  std::optional<double> Size;
  std::string VolumePool;
};
const Descriptor& Describe(const CreateDataVolume*);

// The request body of volume update.
struct UpdateVolume {
  std::optional<bool> Bootable;
  std::optional<std::string> Name;
  std::optional<bool> Shareable;
  double Size = 0;
};
const Descriptor& Describe(const UpdateVolume*);

}  // namespace models
