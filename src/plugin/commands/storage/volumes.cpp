#include "plugin/commands/storage/volumes.hpp"

#include <string_view>

#include "plugin/commands/storage/headings.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::storage {
namespace {

namespace vols = client::w_cloud_volumes;
using V = vols::Client;
using frame::PayloadOf;
using i18n::MessageId;
using i18n::T;
using sdk::skyrel::terminal::EntityNameColor;
using utils::PAtoA;
using utils::PBtoA;
using utils::PFtoA;

using Fetched = std::vector<std::optional<models::Volume>>;

constexpr std::string_view kListFailed = MessageId("Failed to list volumes.");

// The service always sends both dates; one that is missing shows as "-",
// like every other absent value of a volume.
std::string DateCell(const std::optional<base::DateTime>& time) {
  return time ? frame::DateTimeCell(*time) : "-";
}

// The headings of the long table and the labels of the detail table, in
// the order of `Cells`.
std::vector<std::string> VolumeHeadings() {
  const HeadingTexts& h = Headings();
  return {h.ID, h.Name, h.Profile, h.Status, h.Size, h.Created, h.Updated, h.Shareable, h.Bootable};
}

std::vector<std::string> Cells(const models::Volume& v) {
  return {PAtoA(v.VolumeID),
          PAtoA(v.Name),
          v.DiskType,
          v.State,
          PFtoA(v.Size),
          DateCell(v.CreationDate),
          DateCell(v.LastUpdateDate),
          PBtoA(v.Shareable),
          PBtoA(v.Bootable)};
}

models::RecordList<models::VolumeReference> ReferencesOf(
    const std::optional<models::Volumes>& listed) {
  return listed.value_or(models::Volumes{})
      .Volumes.value_or(models::RecordList<models::VolumeReference>{});
}

std::vector<std::optional<std::string>> IdsOf(const std::optional<models::Volumes>& listed) {
  std::vector<std::optional<std::string>> ids;
  for (const auto& entry : ReferencesOf(listed)) {
    ids.push_back(entry ? entry->VolumeID : std::nullopt);
  }
  return ids;
}

// A listing without `--long`: the whole reply as JSON, or the short table.
template <class Reply>
base::Error ShowListed(const Volumes& handler, const cli::Invocation& invocation,
                       const std::optional<Reply>& reply) {
  if (Volumes::JSON(invocation)) return handler.WriteJSON(reply);
  std::vector<std::vector<std::string>> rows;
  for (const auto& entry : ReferencesOf(PayloadOf(reply))) {
    const models::VolumeReference r = entry.value_or(models::VolumeReference{});
    rows.push_back({PAtoA(r.VolumeID), PAtoA(r.Name), PAtoA(r.Href)});
  }
  const HeadingTexts& h = Headings();
  handler.PrintList({h.ID, h.Name, h.Address}, rows);
  return {};
}

// A listing with `--long`: the fetched volumes as a JSON array, or the long
// table.
base::Error ShowFetched(const Volumes& handler, const cli::Invocation& invocation,
                        const Fetched& fetched) {
  if (Volumes::JSON(invocation)) return handler.WriteJSON(fetched);
  std::vector<std::vector<std::string>> rows;
  for (const auto& volume : fetched) rows.push_back(Cells(volume.value_or(models::Volume{})));
  handler.PrintList(VolumeHeadings(), rows);
  return {};
}

// The reply of a command about one volume: its failure under `heading`, or
// the volume as JSON or as a detail table.
template <class Reply>
base::Error ShowVolume(const Volumes& handler, const cli::Invocation& invocation,
                       std::string_view heading, const base::Result<std::optional<Reply>>& reply) {
  if (!reply.ok()) return handler.FailGotUnder(heading, reply.error);
  const std::optional<models::Volume> volume = PayloadOf(reply.value);
  if (Volumes::JSON(invocation)) return handler.WriteJSON(volume);
  handler.print(volume.value_or(models::Volume{}));
  return {};
}

struct AttachmentTexts {
  std::string_view progress;
  std::string_view failure;
  std::string_view done;
};

// Attach and detach: the volume, the instance given by `--instance`, the
// progress line even with `--json`, and OK with the result message.
template <class Params, class Method>
base::Error Attachment(const Volumes& handler, const cli::Invocation& invocation, Method method,
                       const AttachmentTexts& texts) {
  const std::optional<std::string> volume = Volumes::OneArgument(invocation);
  if (!volume) return handler.Fail(T("Volume id is required"));
  const std::string instance = invocation.String("instance");
  if (instance.empty()) return handler.Fail(T("Instance is required."));
  handler.Progress(texts.progress, {{"VolumeID", *volume}, {"InstanceID", instance}});
  const auto done = handler.Call(handler.Client.WCloudVolumes, method,
                                 Params{}.WithWvmInstanceID(instance).WithVolumeID(*volume));
  if (!done.ok()) return handler.FailGotUnder(texts.failure, done.error);
  if (!done.value) return handler.Fail(T(texts.failure));
  handler.UI->Ok();
  handler.UI->Say(T(texts.done, {{"VolumeID", EntityNameColor(*volume)},
                                 {"InstanceID", EntityNameColor(instance)}}));
  return {};
}

}  // namespace

Volumes NewVolumes(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return frame::NewHandler<Volumes>(ui, context);
}

base::Result<std::optional<vols::WcloudCloudinstancesVolumesGetOK>> Volumes::fetchVolume(
    const std::string& id) const {
  return Call(Client.WCloudVolumes, &V::WcloudCloudinstancesVolumesGet,
              vols::WcloudCloudinstancesVolumesGetParams{}.WithVolumeID(id));
}

void Volumes::print(const models::Volume& volume) const {
  const std::vector<std::string> labels = VolumeHeadings();
  const std::vector<std::string> values = Cells(volume);
  std::vector<frame::DetailRow> rows;
  for (size_t i = 0; i < labels.size(); ++i) rows.push_back({labels[i], values[i]});
  PrintDetail(rows);
}

base::Error Volumes::List(const cli::Invocation& invocation) const {
  ProgressUnlessJSON(invocation, MessageId("Listing volumes under account {{.AccountName}} as user "
                                           "{{.Username}}..."));
  const auto listed = Call(Client.WCloudVolumes, &V::WcloudCloudinstancesVolumesGetall,
                           vols::WcloudCloudinstancesVolumesGetallParams{});
  if (!listed.ok()) return FailGotUnder(kListFailed, listed.error);
  if (!invocation.Bool("long")) return ShowListed(*this, invocation, listed.value);

  const Fetched fetched = FetchEach(
      IdsOf(PayloadOf(listed.value)), MessageId("Unable to fetch details for volume {{.VolumeID}}"),
      "VolumeID", [this](const std::string& id) { return fetchVolume(id); });
  return ShowFetched(*this, invocation, fetched);
}

base::Error Volumes::InstanceVolumes(const cli::Invocation& invocation) const {
  const std::optional<std::string> instance = OneArgument(invocation);
  if (!instance) return Fail(T("Instance ID is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Listing volumes attached to instance {{.Instance}} under account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"Instance", *instance}});
  const auto listed =
      Call(Client.WCloudVolumes, &V::WcloudWvminstancesVolumesGetall,
           vols::WcloudWvminstancesVolumesGetallParams{}.WithWvmInstanceID(*instance));
  if (!listed.ok()) return FailGotUnder(kListFailed, listed.error);
  if (!invocation.Bool("long")) return ShowListed(*this, invocation, listed.value);

  // Here the first volume that cannot be fetched fails the whole listing.
  Fetched fetched;
  for (const std::optional<std::string>& id : IdsOf(PayloadOf(listed.value))) {
    if (!id) {
      // Asking for it would name no volume in the path.
      return FailGotUnder(kListFailed,
                          base::Error::New("the service listed a volume without its volumeID"));
    }
    const auto got = fetchVolume(*id);
    if (!got.ok()) return FailGotUnder(kListFailed, got.error);
    fetched.push_back(PayloadOf(got.value));
  }
  return ShowFetched(*this, invocation, fetched);
}

base::Error Volumes::Get(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("volume id is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Getting volume {{.VolumeName}} under account {{.AccountName}} as "
                               "user {{.Username}}..."),
                     {{"VolumeName", *id}});
  return ShowVolume(*this, invocation, MessageId("Failed to show volume."), fetchVolume(*id));
}

base::Error Volumes::Create(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Volume name is required"));
  const std::string type = invocation.String("type");
  const double size = invocation.Number("size");
  if (size == 0 || type.empty()) return Fail(T("Volume type and volume size are required."));
  models::CreateDataVolume body;
  body.DiskType = type;
  body.Name = *name;
  body.Shareable = invocation.Bool("shareable");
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
  const std::string name = invocation.String("name");
  const double size = invocation.Number("size");
  const std::optional<bool> bootable = invocation.OptionalBool("bootable");
  const std::optional<bool> shareable = invocation.OptionalBool("shareable");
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
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Volume id is required"));
  Progress(MessageId("Deleting volume {{.VolumeID}} under account {{.AccountName}} as user "
                     "{{.Username}}..."),
           {{"VolumeID", *id}});
  const auto deleted = Call(Client.WCloudVolumes, &V::WcloudCloudinstancesVolumesDelete,
                            vols::WcloudCloudinstancesVolumesDeleteParams{}.WithVolumeID(*id));
  if (!deleted.ok()) return FailGotUnder(MessageId("Failed to delete volume."), deleted.error);
  if (!deleted.value) return Fail(T("Volume deletion failure, unknown error"));
  UI->Ok();
  UI->Say(T("Volume ID {{.VolumeID}} is deleted.", {{"VolumeID", *id}}));
  return {};
}

base::Error Volumes::Attach(const cli::Invocation& invocation) const {
  return Attachment<vols::WcloudWvminstancesVolumesPostParams>(
      *this, invocation, &V::WcloudWvminstancesVolumesPost,
      {MessageId("Attaching volume {{.VolumeID}} to instance {{.InstanceID}} under account "
                 "{{.AccountName}} as user {{.Username}}..."),
       MessageId("Failed to attach volume."),
       MessageId("Volume ID {{.VolumeID}} is attached to instance {{.InstanceID}}.")});
}

base::Error Volumes::Detach(const cli::Invocation& invocation) const {
  return Attachment<vols::WcloudWvminstancesVolumesDeleteParams>(
      *this, invocation, &V::WcloudWvminstancesVolumesDelete,
      {MessageId("Detaching volume {{.VolumeID}} from instance {{.InstanceID}} under account "
                 "{{.AccountName}} as user {{.Username}}..."),
       MessageId("Failed to detach volume."),
       MessageId("Volume ID {{.VolumeID}} is detached from instance {{.InstanceID}}.")});
}

}  // namespace plugin::commands::storage
