#include "plugin/commands/compute/images.hpp"

#include <array>

#include "plugin/commands/compute/headings.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::compute {
namespace {

namespace images = client::w_cloud_images;
using ImagesClient = images::Client;
using frame::DateTimeCell;
using frame::PayloadOf;
using i18n::MessageId;
using i18n::T;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;

// The source of a copy from the regional catalogue and of an import.
constexpr std::string_view kCatalogueSource = "root-project";
constexpr std::string_view kImportSource = "url";

std::string DateCell(const std::optional<base::DateTime>& time) {
  return time ? DateTimeCell(*time) : "-";
}

// Architecture, container format, disk format, hypervisor, type and
// operating system: as sent, or "-" each for an image without them.
std::array<std::string, 6> SpecificationCells(
    const std::optional<models::ImageSpecifications>& specifications) {
  if (!specifications) return {"-", "-", "-", "-", "-", "-"};
  const models::ImageSpecifications& s = *specifications;
  return {s.Architecture,   s.ContainerFormat, s.DiskFormat,
          s.HypervisorType, s.ImageType,       s.OperatingSystem};
}

// The parameter record of an operation of the image client.
template <class Method>
struct ParamsOf;
template <class R, class P>
struct ParamsOf<R (ImagesClient::*)(const P*, const client::Authorizer*) const> {
  using type = P;
};

// The listing of the cloud instance or of the catalogue: a table of the
// references, or with `--long` of the images fetched one by one.
template <class ListMethod, class GetMethod>
base::Error ListImages(const Images& handler, const cli::Invocation& invocation, ListMethod list,
                       GetMethod get) {
  handler.ProgressUnlessJSON(
      invocation,
      MessageId("Listing images under account {{.AccountName}} as user {{.Username}}..."));
  const auto listed =
      handler.Call(handler.Client.WCloudImages, list, typename ParamsOf<ListMethod>::type{});
  if (!listed.ok()) return handler.FailGot(listed.error);
  const models::RecordList<models::ImageReference> references =
      PayloadOf(listed.value)
          .value_or(models::Images{})
          .Images.value_or(models::RecordList<models::ImageReference>{});
  const HeadingTexts& h = Headings();

  if (!invocation.Bool("long")) {
    if (handler.JSON(invocation)) return handler.WriteJSON(listed.value);
    std::vector<std::vector<std::string>> rows;
    for (const auto& entry : references) {
      const models::ImageReference r = entry.value_or(models::ImageReference{});
      rows.push_back({PAtoA(r.ImageID), PAtoA(r.Name), PAtoA(r.Href)});
    }
    handler.PrintList({h.ID, h.Name, h.Address}, rows);
    return {};
  }

  std::vector<std::optional<std::string>> ids;
  for (const auto& entry : references) ids.push_back(entry ? entry->ImageID : std::nullopt);
  const auto fetched =
      handler.FetchEach(ids, MessageId("Unable to fetch details for image {{.ImageID}}"), "ImageID",
                        [&](const std::string& id) {
                          return handler.Call(handler.Client.WCloudImages, get,
                                              typename ParamsOf<GetMethod>::type{}.WithImageID(id));
                        });
  if (handler.JSON(invocation)) return handler.WriteJSON(fetched);
  std::vector<std::vector<std::string>> rows;
  for (const auto& entry : fetched) {
    const models::Image i = entry.value_or(models::Image{});
    const auto [arch, container, disk, hypervisor, type, os] = SpecificationCells(i.Specifications);
    rows.push_back({PAtoA(i.ImageID), PAtoA(i.Name), arch, container, disk, hypervisor, type, os,
                    DateCell(i.CreationDate), DateCell(i.LastUpdateDate), i.Description});
  }
  handler.PrintList({h.Image, h.Name, h.Arch, h.ContainerFormat, h.DiskFormat, h.Hypervisor, h.Type,
                     h.OS, h.Created, h.LastUpdated, h.Description},
                    rows);
  return {};
}

}  // namespace

Images NewImages(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return frame::NewHandler<Images>(ui, context);
}

base::Error Images::List(const cli::Invocation& invocation) const {
  return ListImages(*this, invocation, &ImagesClient::WcloudCloudinstancesImagesGetall,
                    &ImagesClient::WcloudCloudinstancesImagesGet);
}

base::Error Images::ListCatalog(const cli::Invocation& invocation) const {
  return ListImages(*this, invocation, &ImagesClient::WcloudImagesGetall,
                    &ImagesClient::WcloudImagesGet);
}

base::Error Images::Get(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Image ID is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Getting image {{.ImageName}} under account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"ImageName", *id}});
  const auto got = Call(Client.WCloudImages, &ImagesClient::WcloudCloudinstancesImagesGet,
                        images::WcloudCloudinstancesImagesGetParams{}.WithImageID(*id));
  if (!got.ok()) return FailGot(got.error);
  const std::optional<models::Image> image = PayloadOf(got.value);
  if (JSON(invocation)) return WriteJSON(image);
  printImage(image.value_or(models::Image{}));
  return {};
}

void Images::printImage(const models::Image& i) const {
  const HeadingTexts& h = Headings();
  const auto [arch, container, disk, hypervisor, type, os] = SpecificationCells(i.Specifications);
  PrintDetail({
      {h.Image, PAtoA(i.ImageID)},
      {h.Name, PAtoA(i.Name)},
      {h.Arch, arch},
      {h.ContainerFormat, container},
      {h.DiskFormat, disk},
      {h.Hypervisor, hypervisor},
      {h.Type, type},
      {h.OS, os},
      {h.Size, utils::PF64toa(i.Size)},
      {h.Created, DateCell(i.CreationDate)},
      {h.LastUpdated, DateCell(i.LastUpdateDate)},
      {h.Description, i.Description},
  });
}

base::Error Images::Create(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Image ID is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Creating new image from {{.ImageID}} under account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"ImageID", *id}});
  models::CreateImage body;
  body.ImageID = *id;
  body.Source = std::string(kCatalogueSource);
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
  body.ImagePath = invocation.String("image-path");
  body.OsType = invocation.String("os-type");
  body.AccessKey = invocation.String("access-key");
  body.SecretKey = invocation.String("secret-key");
  body.Source = std::string(kImportSource);
  ProgressUnlessJSON(invocation,
                     MessageId("Importing image from {{.ImagePath}} into account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"ImagePath", body.ImagePath}});
  return post(invocation, *name, body,
              {.failed = MessageId("Failed to import image."),
               .exists = MessageId("Image {{.ImageName}} already exists."),
               .created = MessageId("Import of image {{.ImageName}} started successfully. View "
                                    "the image details to check status."),
               .missing = MessageId("Image import failure, no image returned"),
               .key = "ImageName"});
}

base::Error Images::post(const cli::Invocation& invocation, const std::string& argument,
                         const models::CreateImage& body, const PostMessages& messages) const {
  const auto posted = Call(Client.WCloudImages, &ImagesClient::WcloudCloudinstancesImagesPost,
                           images::WcloudCloudinstancesImagesPostParams{}.WithBody(body));
  if (posted.error) return FailGotUnder(messages.failed, posted.error);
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
  if (JSON(invocation)) return WriteJSON(*image);
  UI->Say(T(message, {{std::string(messages.key), EntityNameColor(argument)}}));
  printImage(image->value_or(models::Image{}));
  return {};
}

base::Error Images::Export(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Image ID is required"));
  models::ExportImage body;
  body.BucketName = invocation.String("bucket");
  body.Region = invocation.String("region");
  body.AccessKey = invocation.String("access-key");
  body.SecretKey = invocation.String("secret-key");
  ProgressUnlessJSON(invocation,
                     MessageId("Exporting image {{.ImageID}} from account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"ImageID", *id}});
  const auto exported =
      Call(Client.WCloudImages, &ImagesClient::WcloudCloudinstancesImagesExportPost,
           images::WcloudCloudinstancesImagesExportPostParams{}.WithImageID(*id).WithBody(body));
  if (!exported.ok()) return FailGotUnder(MessageId("Failed to export image."), exported.error);
  if (!exported.value) return Fail(T("Image export failure, unknown error"));
  // The export goes on at the service; there is no result to show, with
  // --json neither.
  UI->Ok();
  UI->Say(T("Export for image {{.ImageID}} started.", {{"ImageID", *id}}));
  return {};
}

base::Error Images::Delete(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Image ID is required"));
  Progress(MessageId("Deleting image {{.InstanceID}} under account {{.AccountName}} as user "
                     "{{.Username}}..."),
           {{"InstanceID", *id}});
  const auto deleted = Call(Client.WCloudImages, &ImagesClient::WcloudCloudinstancesImagesDelete,
                            images::WcloudCloudinstancesImagesDeleteParams{}.WithImageID(*id));
  if (!deleted.ok()) return FailGot(deleted.error);
  if (!deleted.value) return Fail(T("Image deletion failure, unknown error"));
  UI->Ok();
  UI->Say(T("Image {{.ImageID}} is deleted.", {{"ImageID", *id}}));
  return {};
}

}  // namespace plugin::commands::compute
