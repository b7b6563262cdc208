/*
 * Implements the image commands: list, show, create, import, export and delete. Listing, showing
 * and deleting are described by tables of message ids, member pointers and client operations,
 * which the shared frame functions run. Create and Import each fill the same request body and hand
 * it to one common method that posts it and reports the outcome, while Export makes its own call.
 * One set of columns serves the long list and the detail view, including the view printed after an
 * image is created or imported.
 */
#include "plugin/commands/compute/images.hpp"

#include "client/w_cloud_images/w_cloud_images_client.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::compute {
namespace {

namespace images = client::w_cloud_images;
using ImagesClient = images::Client;
using frame::Field;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;

// The source of a copy from the regional catalogue and of an import.
constexpr std::string_view kCatalogueSource = "root-project";
constexpr std::string_view kImportSource = "url";

// A cell of the image's specifications: as sent, or "-" for an image
// without them.
frame::Cell<models::Image> SpecificationCell(std::string models::ImageSpecifications::*field) {
  // The member pointer is captured by value, because the returned cell is called after this
  // function has ended.
  return [field](const models::Image& image) {
    return image.Specifications ? (*image.Specifications).*field : "-";
  };
}

// The long list's columns and the detail view's rows.
std::vector<frame::Column<models::Image>> ImageColumns() {
  using models::Image;
  using models::ImageSpecifications;
  // The order here is the order of display. Headings are given as message ids, not as translated
  // texts. The specification cells go through SpecificationCell because an image may come without
  // that part, and Size is marked for the detail view alone.
  return {
      {MessageId("Image"), Field(&Image::ImageID, PAtoA)},
      {MessageId("Name"), Field(&Image::Name, PAtoA)},
      {MessageId("Arch"), SpecificationCell(&ImageSpecifications::Architecture)},
      {MessageId("Container Format"), SpecificationCell(&ImageSpecifications::ContainerFormat)},
      {MessageId("Disk Format"), SpecificationCell(&ImageSpecifications::DiskFormat)},
      {MessageId("Hypervisor"), SpecificationCell(&ImageSpecifications::HypervisorType)},
      {MessageId("Type"), SpecificationCell(&ImageSpecifications::ImageType)},
      {MessageId("OS"), SpecificationCell(&ImageSpecifications::OperatingSystem)},
      {MessageId("Size"), Field(&Image::Size, utils::PF64toa), frame::Where::kDetailOnly},
      {MessageId("Created"), Field(&Image::CreationDate, frame::OptionalDateTimeCell)},
      {MessageId("Last Updated"), Field(&Image::LastUpdateDate, frame::OptionalDateTimeCell)},
      {MessageId("Description"), Field(&Image::Description)},
  };
}

// The listing of the cloud instance or of the catalogue: a table of the
// references, or with `--long` of the images fetched one by one.
template <class ListParams, class ListReply, class GetParams, class GetReply>
auto ImageListing(frame::Operation<ImagesClient, ListParams, ListReply> list,
                  frame::Operation<ImagesClient, GetParams, GetReply> get) {
  using models::ImageReference;
  // A template because the cloud instance and the catalogue have separate operations with their
  // own parameter and reply types. `id` reads the image id from a reference in the list and
  // `get_id` is where it goes in the parameters of the single fetch, so GetParams must have an
  // ImageID member. `warning_key` has to equal the placeholder in `warning`, or the id would not
  // appear in the message.
  return frame::ListingOf(
      list, &models::Images::Images, get,
      {
          .progress =
              MessageId("Listing images under account {{.AccountName}} as user {{.Username}}..."),
          .group = &client::WexorIaas::WCloudImages,
          .id = &ImageReference::ImageID,
          .get_id = &GetParams::ImageID,
          .short_columns = {{MessageId("ID"), Field(&ImageReference::ImageID, PAtoA)},
                            {MessageId("Name"), Field(&ImageReference::Name, PAtoA)},
                            {MessageId("Address"), Field(&ImageReference::Href, PAtoA)}},
          .long_columns = ImageColumns(),
          .warning = MessageId("Unable to fetch details for image {{.ImageID}}"),
          .warning_key = "ImageID",
      });
}

}  // namespace

base::Error Images::List(const cli::Invocation& invocation) const {
  return frame::RunListing(*this, invocation,
                           ImageListing(&ImagesClient::WcloudCloudinstancesImagesGetall,
                                        &ImagesClient::WcloudCloudinstancesImagesGet));
}

base::Error Images::ListCatalog(const cli::Invocation& invocation) const {
  return frame::RunListing(
      *this, invocation,
      ImageListing(&ImagesClient::WcloudImagesGetall, &ImagesClient::WcloudImagesGet));
}

base::Error Images::Get(const cli::Invocation& invocation) const {
  // The name beside the progress message must match a placeholder in it. Here that is ImageName,
  // although the argument the command asks for is an image id.
  return frame::RunShow(
      *this, invocation, &ImagesClient::WcloudCloudinstancesImagesGet,
      {
          .required = MessageId("Image ID is required"),
          .progress = {MessageId("Getting image {{.ImageName}} under account {{.AccountName}} "
                                 "as user {{.Username}}..."),
                       "ImageName"},
          .group = &client::WexorIaas::WCloudImages,
          .id = &images::WcloudCloudinstancesImagesGetParams::ImageID,
          .columns = ImageColumns(),
      });
}

void Images::printImage(const models::Image& image) const { PrintDetail(ImageColumns(), image); }

base::Error Images::Create(const cli::Invocation& invocation) const {
  // Without a usable argument the method returns here, before the progress message and before any
  // request is sent.
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Image ID is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Creating new image from {{.ImageID}} under account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"ImageID", *id}});
  models::CreateImage body;
  body.ImageID = *id;
  body.Source = std::string(kCatalogueSource);
  // One key serves the whole set of messages, so both `exists` and `created` must use the
  // placeholder {{.ImageID}}; the other two have no placeholder.
  return post(invocation, *id, body,
              {.failed = MessageId("Failed to create image."),
               .exists = MessageId("Image from image {{.ImageID}} already exists."),
               .created = MessageId("Image created from {{.ImageID}}."),
               .missing = MessageId("Image creation failure, no image returned"),
               .key = "ImageID"});
}

base::Error Images::Import(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Image name is required"));
  // The service judges these; a flag not given is left out of the body.
  models::CreateImage body;
  body.ImageName = *name;
  body.ImagePath = invocation.Value(kImagePath);
  body.OsType = invocation.Value(kOsType);
  body.AccessKey = invocation.Value(kAccessKey);
  body.SecretKey = invocation.Value(kSecretKey);
  body.Source = std::string(kImportSource);
  // Comes after the body is filled because the message takes the path from it. The two keys go
  // into the body but not into the message.
  ProgressUnlessJSON(invocation,
                     MessageId("Importing image from {{.ImagePath}} into account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"ImagePath", body.ImagePath}});
  // The argument is a name here, so the key is ImageName and the messages use that placeholder. An
  // import is reported as started, not finished, which is why the text points to the image
  // details.
  return post(invocation, *name, body,
              {.failed = MessageId("Failed to import image."),
               .exists = MessageId("Image {{.ImageName}} already exists."),
               .created = MessageId("Import of image {{.ImageName}} started successfully. View "
                                    "the image details to check status."),
               .missing = MessageId("Image import failure, no image returned"),
               .key = "ImageName"});
}

// Shared end of Create and Import. An error is handled first; after that the reply that is set
// decides the message: OK means that the image already existed, Created that it is new, and
// neither that the service returned no image. `argument` is what the user typed and fills the
// placeholder named by `messages.key`.
base::Error Images::post(const cli::Invocation& invocation, const std::string& argument,
                         const models::CreateImage& body, const PostMessages& messages) const {
  const auto posted = Call(Client.WCloudImages, &ImagesClient::WcloudCloudinstancesImagesPost,
                           images::WcloudCloudinstancesImagesPostParams{}.WithBody(body));
  if (posted.error) return FailGotUnder(messages.failed, posted.error);
  // Points into `posted`, which lives until the method returns, so the payload is not copied.
  const std::optional<models::Image>* image = nullptr;
  std::string_view message;
  if (posted.OK) {
    image = &posted.OK->Payload;
    message = messages.exists;
  } else if (posted.Created) {
    image = &posted.Created->Payload;
    message = messages.created;
  } else {
    return Fail(T(messages.missing));
  }
  // Returns before anything is said, so with JSON output the reply is written without the message
  // around it. Whether the image was new or already there is then not told.
  if (JSON(invocation)) return WriteJSON(*image);
  UI->Say(T(message, {{std::string(messages.key), EntityNameColor(argument)}}));
  // A reply may be OK or Created and still carry no image; an empty one is printed then, with "-"
  // in the specification rows.
  printImage(image->value_or(models::Image{}));
  return {};
}

base::Error Images::Export(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Image ID is required"));
  // The image id is not part of this body; it travels in the request parameters, set by
  // WithImageID below.
  models::ExportImage body;
  body.BucketName = invocation.Value(kBucket);
  body.Region = invocation.Value(kRegion);
  body.AccessKey = invocation.Value(kAccessKey);
  body.SecretKey = invocation.Value(kSecretKey);
  ProgressUnlessJSON(invocation,
                     MessageId("Exporting image {{.ImageID}} from account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"ImageID", *id}});
  const auto exported =
      Call(Client.WCloudImages, &ImagesClient::WcloudCloudinstancesImagesExportPost,
           images::WcloudCloudinstancesImagesExportPostParams{}.WithImageID(*id).WithBody(body));
  // Two separate failures: the call returned an error, or it succeeded without a reply to confirm
  // that the export began.
  if (!exported.ok()) return FailGotUnder(MessageId("Failed to export image."), exported.error());
  if (!exported.value()) return Fail(T("Image export failure, unknown error"));
  // The export goes on at the service; there is no result to show, with
  // --json neither.
  UI->Ok();
  UI->Say(T("Export for image {{.ImageID}} started.", {{"ImageID", *id}}));
  return {};
}

base::Error Images::Delete(const cli::Invocation& invocation) const {
  // The two messages name their placeholder differently, InstanceID in the progress text and
  // ImageID in the final one, so each carries its own key. Changing a placeholder means changing
  // the key beside it.
  return frame::RunDelete(
      *this, invocation, &ImagesClient::WcloudCloudinstancesImagesDelete,
      {
          .required = MessageId("Image ID is required"),
          .progress = {MessageId("Deleting image {{.InstanceID}} under account {{.AccountName}} as "
                                 "user {{.Username}}..."),
                       "InstanceID"},
          .group = &client::WexorIaas::WCloudImages,
          .id = &images::WcloudCloudinstancesImagesDeleteParams::ImageID,
          .missing = MessageId("Image deletion failure, unknown error"),
          .done = {MessageId("Image {{.ImageID}} is deleted."), "ImageID"},
      });
}

}  // namespace plugin::commands::compute
