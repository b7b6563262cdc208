#pragma once

// The image commands: the images of the cloud instance and of the regional
// catalogue, one image, a copy from the catalogue, import from and export to
// object storage, and deletion.

#include <string>
#include <string_view>

#include "base/error.hpp"
#include "client/w_cloud_images/w_cloud_images_client.hpp"
#include "models/image.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"

namespace plugin::commands::compute {

struct Images : frame::Handler {
  using Api = client::w_cloud_images::Client;

  // images, image-list-catalog, image and image-delete: declarations that
  // the frame's list, show and delete steps run.
  static const frame::Listing<&Api::WcloudCloudinstancesImagesGetall, &models::Images::Images,
                              &Api::WcloudCloudinstancesImagesGet>
      kList;
  static const frame::Listing<&Api::WcloudImagesGetall, &models::Images::Images,
                              &Api::WcloudImagesGet>
      kListCatalog;
  static const frame::Showing<&Api::WcloudCloudinstancesImagesGet> kGet;
  static const frame::Deletion<&Api::WcloudCloudinstancesImagesDelete> kDelete;

  static constexpr TextFlag kImagePath{
      "image-path",
      MessageId("Path to image starting with service endpoint and ending with image filename")};
  static constexpr TextFlag kOsType{
      "os-type", MessageId("Operating system contained in the image (tarnos, orvos)")};
  static constexpr TextFlag kAccessKey{"access-key", MessageId("Nimbostore HMAC access key")};
  static constexpr TextFlag kSecretKey{"secret-key", MessageId("Nimbostore HMAC secret key")};
  static constexpr TextFlag kBucket{"bucket", MessageId("Nimbostore bucket name")};
  static constexpr TextFlag kRegion{"region",
                                    MessageId("Nimbostore region (us-east, us-south, eu-de)")};

  frame::Command Create, Import, Export;

  // One image as a detail table.
  void printImage(const models::Image& image) const;

 private:
  // What a creation or an import says, by the reply it got.
  struct PostMessages {
    std::string_view failed;   // failure heading of a failed request
    std::string_view exists;   // status 200: the image was there already
    std::string_view created;  // status 201
    std::string_view missing;  // neither record
    std::string_view key;      // the placeholder that shows the argument
  };
  // Sends `body` to the image creation and shows what came back.
  base::Error post(const cli::Invocation& invocation, const std::string& argument,
                   const models::CreateImage& body, const PostMessages& messages) const;
};

}  // namespace plugin::commands::compute
