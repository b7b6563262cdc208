#pragma once

#include "models/task.hpp"

namespace models {

// The technical description of an image.
struct ImageSpecifications {
  std::string Architecture;
  std::string ContainerFormat;
  std::string DiskFormat;
  std::string Endianness;
  std::string HypervisorType;
  std::string ImageType;
  std::string OperatingSystem;
};
const Descriptor& Describe(const ImageSpecifications*);

// One image of a listing, in short.
struct ImageReference {
  Optional<base::DateTime> CreationDate;
  Optional<std::string> Description;
  Optional<std::string> Href;
  Optional<std::string> ImageID;
  Optional<base::DateTime> LastUpdateDate;
  Optional<std::string> Name;
  Optional<ImageSpecifications> Specifications;
  Optional<std::string> State;
  Optional<std::string> StorageType;
};
const Descriptor& Describe(const ImageReference*);

// A listing of images.
struct Images {
  Optional<RecordList<ImageReference>> Images;
};
const Descriptor& Describe(const Images*);

// One volume of an image.
struct ImageVolume {
  Optional<bool> Bootable;
  Optional<std::string> Name;
  Optional<double> Size;
};
const Descriptor& Describe(const ImageVolume*);

// One image in full.
struct Image {
  Optional<base::DateTime> CreationDate;
  std::string Description;
  Optional<std::string> ImageID;
  Optional<base::DateTime> LastUpdateDate;
  Optional<std::string> Name;
  Optional<TextList> Servers;
  Optional<double> Size;
  Optional<ImageSpecifications> Specifications;
  std::string State;
  Optional<std::string> StorageType;
  Optional<TaskReference> Taskref;
  Optional<RecordList<ImageVolume>> Volumes;
};
const Descriptor& Describe(const Image*);

// The request body of image creation (a copy of a catalogue image, source "root-project") and of
// image import from object storage (source "url").
struct CreateImage {
  std::string AccessKey;
  std::string BucketName;
  std::string DiskType;
  std::string ImageFilename;
  std::string ImageID;
  std::string ImageName;
  std::string ImagePath;
  std::string OsType;
  std::string Region;
  std::string SecretKey;
  Optional<std::string> Source;
};
const Descriptor& Describe(const CreateImage*);

// The request body of image export to an object-storage bucket.
struct ExportImage {
  Optional<std::string> AccessKey;
  Optional<std::string> BucketName;
  std::string Region;
  std::string SecretKey;
};
const Descriptor& Describe(const ExportImage*);

}  // namespace models
