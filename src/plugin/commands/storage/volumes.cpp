/*
 * Runs the volume commands, from listing and creating to attaching a volume to a server instance.
 * Three helpers carry the shared parts: VolumeListing describes both listings, ShowVolume prints
 * the reply of a create or update, and Attachment runs attach and detach from start to end. Get
 * and Delete are declarations for the frame's steps. Where a command takes an argument or needs
 * flags, it checks them first, then prints its progress line, then calls the service, so refused
 * input is not sent.
 */
#include "plugin/commands/storage/volumes.hpp"

#include <string_view>

#include "client/w_cloud_volumes/w_cloud_volumes_client.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::storage {
namespace {

namespace vols = client::w_cloud_volumes;
using V = vols::Client;
using frame::Field;
using frame::PayloadOf;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;
using utils::PBtoA;
using utils::PFtoA;

constexpr std::string_view kListFailed = MessageId("Failed to list volumes.");

// The long table's columns and the detail view's rows.
std::vector<frame::Column<models::Volume>> VolumeColumns() {
  using models::Volume;
  // Get, print and both listings build their view from this one set, so a change here shows in all
  // of them.
  return {
      {MessageId("ID"), Field(&Volume::VolumeID, PAtoA)},
      {MessageId("Name"), Field(&Volume::Name, PAtoA)},
      {MessageId("Profile"), Field(&Volume::DiskType)},
      {MessageId("Status"), Field(&Volume::State)},
      {MessageId("Size"), Field(&Volume::Size, PFtoA)},
      // The service always sends both dates; one that is missing shows as
      // "-", like every other absent value of a volume.
      {MessageId("Created"), Field(&Volume::CreationDate, frame::OptionalDateTimeCell)},
      {MessageId("Updated"), Field(&Volume::LastUpdateDate, frame::OptionalDateTimeCell)},
      {MessageId("Shareable"), Field(&Volume::Shareable, PBtoA)},
      {MessageId("Bootable"), Field(&Volume::Bootable, PBtoA)},
  };
}

// The listings of the cloud instance's volumes and of one server instance's:
// the same references, the same fetch, the same tables.
template <class Params, class Reply>
auto VolumeListing(frame::Operation<V, Params, Reply> list, Params params) {
  using models::VolumeReference;
  // Fills all but the progress line, which List and InstanceVolumes set on the returned listing
  // before they run it. The list call and its parameters are the caller's; each reference's
  // VolumeID then goes into the same get call. The "Address" column is the reference's Href.
  return frame::ListingOf(
      list, &models::Volumes::Volumes, &V::WcloudCloudinstancesVolumesGet,
      {
          .failure = kListFailed,
          .group = &client::WexorIaas::WCloudVolumes,
          .list_params = std::move(params),
          .id = &VolumeReference::VolumeID,
          .get_id = &vols::WcloudCloudinstancesVolumesGetParams::VolumeID,
          .short_columns = {{MessageId("ID"), Field(&VolumeReference::VolumeID, PAtoA)},
                            {MessageId("Name"), Field(&VolumeReference::Name, PAtoA)},
                            {MessageId("Address"), Field(&VolumeReference::Href, PAtoA)}},
          .long_columns = VolumeColumns(),
          .warning = MessageId("Unable to fetch details for volume {{.VolumeID}}"),
          .warning_key = "VolumeID",
          .without_id = "the service listed a volume without its volumeID",
      });
}

// The reply of a command about one volume: its failure under `heading`, or
// the volume as JSON or as a detail table.
template <class Reply>
base::Error ShowVolume(const Volumes& handler, const cli::Invocation& invocation,
                       std::string_view heading, const base::Result<std::optional<Reply>>& reply) {
  if (!reply.ok()) return handler.FailGotUnder(heading, reply.error());
  // A success reply without a volume is no failure here, unlike an empty reply in Attachment: JSON
  // gets the absent record and the table a volume with nothing set.
  const std::optional<models::Volume> volume = PayloadOf(reply.value());
  if (Volumes::JSON(invocation)) return handler.WriteJSON(volume);
  handler.print(volume.value_or(models::Volume{}));
  return {};
}

// Message ids for one of the two commands. Attachment fills VolumeID and InstanceID in the
// progress and done texts, so both must use these names for their placeholders; the failure text
// gets no values.
struct AttachmentTexts {
  std::string_view progress;
  std::string_view failure;
  std::string_view done;
};

// Attach and detach: the volume, the instance given by `--instance`, the
// progress line even with `--json`, and OK with the result message.
template <class Params, class Method>
base::Error Attachment(const Volumes& handler, const cli::Invocation& invocation, Method method,
                       const cli::TextFlag& instance_flag, const AttachmentTexts& texts) {
  // Exactly one argument is wanted, the volume. The server instance comes from the flag and is
  // checked second, so with both missing the user is told about the volume.
  const std::optional<std::string> volume = Volumes::OneArgument(invocation);
  if (!volume) return handler.Fail(T("Volume id is required"));
  const std::string instance = invocation.Value(instance_flag);
  if (instance.empty()) return handler.Fail(T("Instance is required."));
  handler.Progress(texts.progress, {{"VolumeID", *volume}, {"InstanceID", instance}});
  // The post and the delete take different parameter types, so the caller chooses Params; the
  // setters of both have the same names, which is what lets one template serve them.
  const auto done = handler.Call(handler.Client.WCloudVolumes, method,
                                 Params{}.WithWvmInstanceID(instance).WithVolumeID(*volume));
  if (!done.ok()) return handler.FailGotUnder(texts.failure, done.error());
  // A call can succeed and still bring no reply object. There is no error to quote then, so the
  // failure text stands alone.
  if (!done.value()) return handler.Fail(T(texts.failure));
  handler.UI->Ok();
  handler.UI->Say(T(texts.done, {{"VolumeID", EntityNameColor(*volume)},
                                 {"InstanceID", EntityNameColor(instance)}}));
  return {};
}

}  // namespace

void Volumes::print(const models::Volume& volume) const { PrintDetail(VolumeColumns(), volume); }

base::Error Volumes::List(const cli::Invocation& invocation) const {
  auto listing = VolumeListing(&V::WcloudCloudinstancesVolumesGetall,
                               vols::WcloudCloudinstancesVolumesGetallParams{});
  listing.progress =
      MessageId("Listing volumes under account {{.AccountName}} as user {{.Username}}...");
  return frame::RunListing(*this, invocation, listing);
}

base::Error Volumes::InstanceVolumes(const cli::Invocation& invocation) const {
  const std::optional<std::string> instance = OneArgument(invocation);
  if (!instance) return Fail(T("Instance ID is required"));
  // The instance id narrows the list call alone. The details still come from the cloud instance's
  // get call, by volume id, as in List.
  auto listing =
      VolumeListing(&V::WcloudWvminstancesVolumesGetall,
                    vols::WcloudWvminstancesVolumesGetallParams{}.WithWvmInstanceID(*instance));
  listing.progress = MessageId(
      "Listing volumes attached to instance {{.Instance}} under account "
      "{{.AccountName}} as user {{.Username}}...");
  // The key must match the {{.Instance}} placeholder above; account and user are not passed here,
  // as in the other progress lines.
  listing.progress_values = {{"Instance", *instance}};
  // Here the first volume that cannot be fetched fails the whole listing.
  listing.policy = frame::FetchPolicy::kStopAtFailure;
  return frame::RunListing(*this, invocation, listing);
}

base::Error Volumes::Get(const cli::Invocation& invocation) const {
  // RunShow uses the argument twice: as VolumeName in the progress line and as VolumeID in the
  // request. The placeholder speaks of a name, but the service is asked by id.
  return frame::RunShow(*this, invocation, &V::WcloudCloudinstancesVolumesGet,
                        {
                            .required = MessageId("volume id is required"),
                            .progress = {MessageId("Getting volume {{.VolumeName}} under account "
                                                   "{{.AccountName}} as user {{.Username}}..."),
                                         "VolumeName"},
                            .failure = MessageId("Failed to show volume."),
                            .group = &client::WexorIaas::WCloudVolumes,
                            .id = &vols::WcloudCloudinstancesVolumesGetParams::VolumeID,
                            .columns = VolumeColumns(),
                        });
}

base::Error Volumes::Create(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Volume name is required"));
  const std::string type = invocation.Value(kType);
  const double size = invocation.Value(kSize);
  // A size of 0 is treated as not given, so a 0 that was typed is refused with the same message.
  if (size == 0 || type.empty()) return Fail(T("Volume type and volume size are required."));
  models::CreateDataVolume body;
  body.DiskType = type;
  body.Name = *name;
  // Sent whether the switch was typed or not; Set, by contrast, leaves an untyped switch out.
  body.Shareable = invocation.Value(kShareable);
  body.Size = size;

  ProgressUnlessJSON(invocation,
                     MessageId("Creating volume {{.VolumeName}} under account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"VolumeName", *name}});
  const auto created = Call(Client.WCloudVolumes, &V::WcloudCloudinstancesVolumesPost,
                            vols::WcloudCloudinstancesVolumesPostParams{}.WithBody(body));
  return ShowVolume(*this, invocation, MessageId("Failed to create volume."), created);
}

base::Error Volumes::Set(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Volume id is required"));
  const std::string name = invocation.Value(kNewName);
  const double size = invocation.Value(kNewSize);
  // Given tells a switch not typed from one typed as false. With shareable given as false and
  // nothing else, `shareable` holds a value, so !shareable is false, the check below lets the
  // update through, and the body carries Shareable false with Bootable unset.
  const std::optional<bool> bootable = invocation.Given(kBootable);
  const std::optional<bool> shareable = invocation.Given(kNewShareable);
  // A switch given is a parameter to update whatever its value, false too.
  if (size == 0 && name.empty() && !shareable && !bootable) {
    return Fail(T("Please pass at least one parameter to update."));
  }
  // A switch not given is left out of the body, so that a rename does not
  // turn off what the volume had.
  models::UpdateVolume body;
  body.Bootable = bootable;
  if (!name.empty()) body.Name = name;
  body.Shareable = shareable;
  body.Size = size;

  ProgressUnlessJSON(invocation,
                     MessageId("Updating volume {{.VolumeID}} under account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"VolumeID", *id}});
  const auto updated =
      Call(Client.WCloudVolumes, &V::WcloudCloudinstancesVolumesPut,
           vols::WcloudCloudinstancesVolumesPutParams{}.WithVolumeID(*id).WithBody(body));
  return ShowVolume(*this, invocation, MessageId("Failed to update volume."), updated);
}

base::Error Volumes::Delete(const cli::Invocation& invocation) const {
  // The argument in the progress line is also the VolumeID sent, and the done message repeats it
  // as typed. OK and that message come only after a reply with content.
  return frame::RunDelete(
      *this, invocation, &V::WcloudCloudinstancesVolumesDelete,
      {
          .required = MessageId("Volume id is required"),
          .progress = {MessageId("Deleting volume {{.VolumeID}} under account {{.AccountName}} as "
                                 "user {{.Username}}..."),
                       "VolumeID"},
          .failure = MessageId("Failed to delete volume."),
          .group = &client::WexorIaas::WCloudVolumes,
          .id = &vols::WcloudCloudinstancesVolumesDeleteParams::VolumeID,
          .missing = MessageId("Volume deletion failure, unknown error"),
          .done = {MessageId("Volume ID {{.VolumeID}} is deleted."), "VolumeID"},
      });
}

base::Error Volumes::Attach(const cli::Invocation& invocation) const {
  // Params is named because it appears in no parameter of Attachment and so cannot be deduced,
  // while the method's type can. It must be the parameter type of the very method passed.
  return Attachment<vols::WcloudWvminstancesVolumesPostParams>(
      *this, invocation, &V::WcloudWvminstancesVolumesPost, kAttachTo,
      {MessageId("Attaching volume {{.VolumeID}} to instance {{.InstanceID}} under account "
                 "{{.AccountName}} as user {{.Username}}..."),
       MessageId("Failed to attach volume."),
       MessageId("Volume ID {{.VolumeID}} is attached to instance {{.InstanceID}}.")});
}

base::Error Volumes::Detach(const cli::Invocation& invocation) const {
  // Differs from Attach in the call, its parameter type, the flag read and the texts; the checks
  // and the order of steps are the same.
  return Attachment<vols::WcloudWvminstancesVolumesDeleteParams>(
      *this, invocation, &V::WcloudWvminstancesVolumesDelete, kDetachFrom,
      {MessageId("Detaching volume {{.VolumeID}} from instance {{.InstanceID}} under account "
                 "{{.AccountName}} as user {{.Username}}..."),
       MessageId("Failed to detach volume."),
       MessageId("Volume ID {{.VolumeID}} is detached from instance {{.InstanceID}}.")});
}

}  // namespace plugin::commands::storage
