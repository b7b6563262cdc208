// The commands on one server instance besides show, update and delete: the
// four state actions, capture, console and the instance's owner.

#include "base/strings.hpp"
#include "client/open_stacks/open_stacks_client.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "models/open_stack.hpp"
#include "models/w_vm_instance_create.hpp"
#include "plugin/commands/compute/instances.hpp"
#include "plugin/common/common.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::compute {
namespace {

namespace vms = client::w_cloud_w_vm_instances;
namespace sites = client::open_stacks;
using VMs = vms::Client;
using Sites = sites::Client;
using frame::PayloadOf;
using utils::PAtoA;

// The capture destinations whose image goes to cloud storage, as written.
bool IncludesCloudStorage(const std::string& destination) {
  // An image bound for both places needs the storage settings as well, so "both" counts here. The
  // match is exact: "image-catalog" gives false, and Capture then asks for no storage settings.
  return destination == "cloud-storage" || destination == "both";
}

}  // namespace

// The four state actions differ just in the word they hand on, which goes to the service as the
// action and is shown to the user in the messages.
base::Error Instances::Start(const cli::Invocation& invocation) const {
  return instanceAction("start", invocation);
}
base::Error Instances::Stop(const cli::Invocation& invocation) const {
  return instanceAction("stop", invocation);
}
// The hyphenated form is the value sent, so rewording it for display would change the request.
base::Error Instances::HardReboot(const cli::Invocation& invocation) const {
  return instanceAction("hard-reboot", invocation);
}
base::Error Instances::SoftReboot(const cli::Invocation& invocation) const {
  return instanceAction("soft-reboot", invocation);
}

// Checks the argument, announces the action, posts it and reports the result. Start, Stop,
// HardReboot and SoftReboot all end here, so a change to the checks or messages reaches all four.
base::Error Instances::instanceAction(std::string_view word,
                                      const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Instance ID is required"));
  // The account and user placeholders get no value here; this call passes just the action and the
  // instance.
  Progress(MessageId("Performing action {{.ActionName}} for instance {{.InstanceID}} under "
                     "account {{.AccountName}} as user {{.Username}}..."),
           {{"ActionName", word}, {"InstanceID", *id}});
  // The body owns its text, hence the copy of the view into a string.
  models::WVMInstanceAction body;
  body.Action = std::string(word);
  const auto done =
      Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesActionPost,
           vms::WcloudWvminstancesActionPostParams{}.WithWvmInstanceID(*id).WithBody(body));
  // Two outcomes count as failure: an error from the call, and a call that succeeded but brought
  // no reply. The error has to be ruled out first, since value() is meaningful after ok() alone.
  if (!done.ok()) return FailGot(done.error());
  if (!done.value()) return Fail(T("Failed to perform requested action."));
  UI->Ok();
  using sdk::skyrel::terminal::EntityNameColor;
  UI->Say(T("Action {{.InstanceAction}} complete for instance {{.InstanceID}}.",
            {{"InstanceAction", EntityNameColor(word)}, {"InstanceID", EntityNameColor(*id)}}));
  return {};
}

// Checks every flag before the request, so a missing setting fails without starting a capture.
// Destination and name are needed in all cases, the four storage settings just when the image goes
// to cloud storage.
base::Error Instances::Capture(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Instance ID is required"));
  const std::string destination = invocation.Value(kDestination);
  const std::string name = invocation.Value(kCaptureName);
  if (destination.empty() || name.empty()) return Fail(T("destination and name are required."));

  models::WVMInstanceCapture body;
  body.CaptureDestination = destination;
  body.CaptureName = name;
  // The volumes are optional and come as one string: "vol1 vol2" becomes two entries.
  body.CaptureVolumeIDs = base::Fields(invocation.Value(kCaptureVolumes));
  if (IncludesCloudStorage(destination)) {
    const std::string access_key = invocation.Value(kCaptureAccessKey);
    const std::string secret_key = invocation.Value(kCaptureSecretKey);
    const std::string region = invocation.Value(kCaptureRegion);
    const std::string image_path = invocation.Value(kCaptureImagePath);
    // The four settings stand or fall together. With destination "both" and all but the region
    // given, the command stops here.
    if (access_key.empty() || secret_key.empty() || region.empty() || image_path.empty()) {
      return Fail(
          T("You must specify access-key, secret-key, region, and image-path when destination "
            "includes cloud-storage."));
    }
    // Filled in this branch alone, so storage flags given along with a catalogue destination are
    // not sent.
    body.CloudStorageAccessKey = access_key;
    body.CloudStorageSecretKey = secret_key;
    body.CloudStorageRegion = region;
    body.CloudStorageImagePath = image_path;
  }

  Progress(MessageId("Capturing instance {{.InstanceID}} under account {{.AccountName}} as user "
                     "{{.Username}}..."),
           {{"InstanceID", *id}});
  const auto captured =
      Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesCapturePost,
           vms::WcloudWvminstancesCapturePostParams{}.WithWvmInstanceID(*id).WithBody(body));
  if (captured.error) return FailGot(captured.error);
  // Either success record will do, OK or Accepted. With neither of them and no error, there is
  // nothing to show that a capture began.
  if (!captured.OK && !captured.Accepted) return Fail(T("Instance capture failure, unknown error"));
  UI->Ok();
  // Reports a start, not an end: the command does not wait for the image to be finished.
  UI->Say(T("Instance {{.InstanceID}} capture has started.", {{"InstanceID", *id}}));
  return {};
}

// Asks the service for a console and prints its URL. Progress text is left out for JSON output, so
// that the JSON stands alone.
base::Error Instances::GetConsole(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Instance ID is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Getting console for instance {{.InstanceID}} under account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"InstanceID", *id}});
  const auto console = Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesConsolePost,
                            vms::WcloudWvminstancesConsolePostParams{}.WithWvmInstanceID(*id));
  if (!console.ok()) return FailGot(console.error());
  const std::optional<models::WVMInstanceConsole> payload = PayloadOf(console.value());
  // JSON gets the payload as it came, absent or not; the default record below serves the table
  // alone.
  if (JSON(invocation)) return WriteJSON(payload);
  // The Name row repeats the argument as typed, since it is not read from the reply.
  PrintDetail(
      {{T("Name"), *id},
       {T("Console URL"), PAtoA(payload.value_or(models::WVMInstanceConsole{}).ConsoleURL)}});
  return {};
}

// Needs two requests in order: the first finds the site of the region, and the second asks that
// site for the server. The site's ID is a parameter of the second call, so a failed lookup ends
// the command.
base::Error Instances::Owner(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("INSTANCE_ID is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Getting owner information for instance {{.InstanceID}} under "
                               "account {{.AccountName}} as user {{.Username}}..."),
                     {{"InstanceID", *id}});
  const base::Result<std::string> site =
      common::FindSiteOfRegion(Client, *Context, common::SiteListFailure::kGettingOpenstacks);
  if (!site.ok()) return FailGot(site.error());
  const auto server = Call(Client.OpenStacks, &Sites::ServiceBrokerOpenstacksServersGet,
                           sites::ServiceBrokerOpenstacksServersGetParams{}
                               .WithOpenstackID(site.value())
                               .WithWvmInstanceID(*id));
  if (!server.ok()) return FailGot(server.error());
  const std::optional<models::HostWVMInstance> payload = PayloadOf(server.value());
  if (JSON(invocation)) return WriteJSON(payload);
  // Payload and owner can be absent independently, so each has its own fallback. An instance
  // without an owner record still prints its ID and name, with the owner rows made from an empty
  // record.
  const models::HostWVMInstance s = payload.value_or(models::HostWVMInstance{});
  const models::OwnerInfo owner = s.Owner.value_or(models::OwnerInfo{});
  const common::OwnerHeadingTexts& h = common::OwnerHeadings();
  PrintDetail({{h.WVMInstanceID, PAtoA(s.WvmInstanceID)},
               {h.WVMName, PAtoA(s.WvmName)},
               {h.Email, PAtoA(owner.Email)},
               {h.IsZuzodiz, utils::PBtoA(owner.IsZuzodiz)},
               {h.KerrowIDs, frame::ListCell(owner.KerrowIDs)}});
  return {};
}

}  // namespace plugin::commands::compute
