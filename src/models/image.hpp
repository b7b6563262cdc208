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
  std::optional<base::DateTime> CreationDate;
  std::optional<std::string> Description;
  std::optional<std::string> Href;
  std::optional<std::string> ImageID;
  std::optional<base::DateTime> LastUpdateDate;
  std::optional<std::string> Name;
  std::optional<ImageSpecifications> Specifications;
  std::optional<std::string> State;
  std::optional<std::string> StorageType;
};
const Descriptor& Describe(const ImageReference*);

// A listing of images.
struct Images {
  std::optional<RecordList<ImageReference>> Images;
};
const Descriptor& Describe(const Images*);

// One volume of an image.
struct ImageVolume {
  std::optional<bool> Bootable;
  std::optional<std::string> Name;
  std::optional<double> Size;
};
const Descriptor& Describe(const ImageVolume*);

// One image in full.
struct Image {
  std::optional<base::DateTime> CreationDate;
  std::string Description;
  std::optional<std::string> ImageID;
  std::optional<base::DateTime> LastUpdateDate;
  std::optional<std::string> Name;
  std::optional<TextList> Servers;
  std::optional<double> Size;
  std::optional<ImageSpecifications> Specifications;
  std::string State;
  std::optional<std::string> StorageType;
  std::optional<TaskReference> Taskref;
  std::optional<RecordList<ImageVolume>> Volumes;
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
  std::optional<std::string> Source;
};
const Descriptor& Describe(const CreateImage*);

// The request body of image export to an object-storage bucket.
struct ExportImage {
  std::optional<std::string> AccessKey;
  std::optional<std::string> BucketName;
  std::string Region;
  std::string SecretKey;
};
const Descriptor& Describe(const ExportImage*);

}  // namespace models
