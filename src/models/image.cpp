/*
 * Maps the JSON keys of images onto struct members, for the replies as well as for the request
 * bodies that create, import and export them. Images lists ImageReference records, while Image is
 * the full record and adds servers, volumes and a task reference. Both embed ImageSpecifications,
 * so a change to that table reaches either reply. CreateImage and ExportImage embed none of the
 * other records.
 */
#include "models/image.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const ImageSpecifications*) {
  using R = ImageSpecifications;
  static const Descriptor d{
      "ImageSpecifications",
      {
          Plain<&R::Architecture>("architecture"),
          Plain<&R::ContainerFormat>("containerFormat"),
          Plain<&R::DiskFormat>("diskFormat"),
          Plain<&R::Endianness>("endianness"),
          Plain<&R::HypervisorType>("hypervisorType"),
          Plain<&R::ImageType>("imageType"),
          Plain<&R::OperatingSystem>("operatingSystem"),
      },
  };
  return d;
}

// Description, specifications and state are Required here, while Image has the first and last as
// Plain and specifications as WhenSet, so the two tables cannot share these entries.
const Descriptor& Describe(const ImageReference*) {
  using R = ImageReference;
  static const Descriptor d{
      "ImageReference",
      {
          Required<&R::CreationDate>("creationDate"),
          Required<&R::Description>("description"),
          Required<&R::Href>("href"),
          Required<&R::ImageID>("imageID"),
          Required<&R::LastUpdateDate>("lastUpdateDate"),
          Required<&R::Name>("name"),
          Required<&R::Specifications>("specifications"),
          Required<&R::State>("state"),
          Required<&R::StorageType>("storageType"),
      },
  };
  return d;
}

const Descriptor& Describe(const Images*) {
  using R = Images;
  static const Descriptor d{
      "Images",
      {
          Required<&R::Images>("images"),
      },
  };
  return d;
}

const Descriptor& Describe(const ImageVolume*) {
  using R = ImageVolume;
  static const Descriptor d{
      "ImageVolume",
      {
          Required<&R::Bootable>("bootable"),
          Required<&R::Name>("name"),
          Required<&R::Size>("size"),
      },
  };
  return d;
}

// Servers and volumes are Optional lists, which can tell a missing list from an empty one.
const Descriptor& Describe(const Image*) {
  using R = Image;
  static const Descriptor d{
      "Image",
      {
          Required<&R::CreationDate>("creationDate"),
          Plain<&R::Description>("description"),
          Required<&R::ImageID>("imageID"),
          Required<&R::LastUpdateDate>("lastUpdateDate"),
          Required<&R::Name>("name"),
          Always<&R::Servers>("servers"),
          Required<&R::Size>("size"),
          WhenSet<&R::Specifications>("specifications"),
          Plain<&R::State>("state"),
          Required<&R::StorageType>("storageType"),
          WhenSet<&R::Taskref>("taskref"),
          Always<&R::Volumes>("volumes"),
      },
  };
  return d;
}

// Serves two requests, told apart by source, the one Required field. The table ties no other field
// to that choice, so the caller has to fill the members that fit the chosen source.
const Descriptor& Describe(const CreateImage*) {
  using R = CreateImage;
  static const Descriptor d{
      "CreateImage",
      {
          Plain<&R::AccessKey>("accessKey"),
          Plain<&R::BucketName>("bucketName"),
          Plain<&R::DiskType>("diskType"),
          Plain<&R::ImageFilename>("imageFilename"),
          Plain<&R::ImageID>("imageID"),
          Plain<&R::ImageName>("imageName"),
          Plain<&R::ImagePath>("imagePath"),
          Plain<&R::OsType>("osType").OneOf(R"(["tarnos","orvos","redhat","sles"])"),
          Plain<&R::Region>("region"),
          Plain<&R::SecretKey>("secretKey"),
          Required<&R::Source>("source").OneOf(R"(["root-project","url"])"),
      },
  };
  return d;
}

// Unlike in CreateImage, accessKey and bucketName are Optionals marked Required, so an unset one
// differs from an empty text; region and secretKey are plain strings in both.
const Descriptor& Describe(const ExportImage*) {
  using R = ExportImage;
  static const Descriptor d{
      "ExportImage",
      {
          Required<&R::AccessKey>("accessKey"),
          Required<&R::BucketName>("bucketName"),
          Plain<&R::Region>("region"),
          Plain<&R::SecretKey>("secretKey"),
      },
  };
  return d;
}

}  // namespace models
