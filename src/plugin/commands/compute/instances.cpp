/*
 * Carries out the list, show, create, update and delete commands for server instances.
 * InstanceColumns is the one table definition behind the long list, the detail view and
 * printInstance, so a column changed there changes in each of them as its Where setting allows.
 * List, Get and Delete hand a declaration to the frame's steps, while Create and Set do the work
 * themselves: read the flags, check them, announce, send, then print JSON or a table. Their checks
 * all come before the request, so a bad mix of flags fails with nothing sent.
 */
#include "plugin/commands/compute/instances.hpp"

#include "base/strings.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "models/w_vm_instance_create.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "plugin/commands/frame/steps.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::compute {
namespace {

namespace vms = client::w_cloud_w_vm_instances;
using VMs = vms::Client;
using frame::DateTimeCell;
using frame::Field;
using frame::ListCell;
using frame::PayloadOf;
using sdk::skyrel::terminal::EntityNameColor;
using utils::FtoA;
using utils::PAtoA;
using utils::PFtoA;

// The system type of an instance created without --sys-type.
constexpr std::string_view kDefaultSysType = "m514";

// Here "none" is a policy of its own that is sent to the service, unlike a flag left out, which
// sets no policy. Create calls this for non-empty text alone, as an empty string would be refused.
bool IsAffinityPolicy(const std::string& policy) {
  return policy == "affinity" || policy == "anti-affinity" || policy == "none";
}

// "Internal Address: ip, External Address: ip, Mac Address: mac", the
// external part only when there is one.
std::string AddressCell(const models::WVMInstanceNetwork& address) {
  std::vector<std::string> parts = {T("Internal Address") + ": " + address.IP};
  // Leaving the part out, instead of adding an empty one, keeps the joined text free of a label
  // without a value.
  if (!address.ExternalIP.empty())
    parts.push_back(T("External Address") + ": " + address.ExternalIP);
  parts.push_back(T("Mac Address") + ": " + address.MacAddress);
  return base::Join(parts, ", ");
}

// Gives one cell per address, in the order of the reply. An instance without an address list
// yields no cells.
std::vector<std::string> AddressCells(const models::WVMInstance& instance) {
  std::vector<std::string> cells;
  for (const auto& address :
       instance.Addresses.value_or(models::RecordList<models::WVMInstanceNetwork>{})) {
    // A null entry is not skipped: it becomes a cell with the labels and empty values.
    cells.push_back(AddressCell(address.value_or(models::WVMInstanceNetwork{})));
  }
  return cells;
}

// These two are the conditions of the detail rows that read through Fault and Health. Those rows
// dereference the field without a check of their own, so a new row of that kind needs the matching
// condition too.
bool HasFault(const models::WVMInstance& instance) { return instance.Fault.has_value(); }
bool HasHealth(const models::WVMInstance& instance) { return instance.Health.has_value(); }

// The long list's columns and the detail view's rows: the addresses, the
// fault and the health show in the detail view alone, after the others.
std::vector<frame::Column<models::WVMInstance>> InstanceColumns() {
  using frame::Where;
  using models::WVMInstance;
  // Columns without a Where value belong to both views. The fault is split between them: the list
  // has one column with the code, or "-" when there is no fault, while the detail view has four
  // rows that depend on HasFault.
  constexpr Where kDetail = Where::kDetailOnly;
  return {
      {MessageId("ID"), Field(&WVMInstance::WvmInstanceID, PAtoA)},
      {MessageId("Name"), Field(&WVMInstance::ServerName, PAtoA)},
      {MessageId("CPU Cores"), Field(&WVMInstance::Processors, PFtoA)},
      {MessageId("Memory"), Field(&WVMInstance::Memory, PFtoA)},
      {MessageId("Processor Type"), Field(&WVMInstance::ProcType, PAtoA)},
      {MessageId("Networks"), Field(&WVMInstance::NetworkIDs, ListCell)},
      {MessageId("Disk Size"), Field(&WVMInstance::DiskSize, PFtoA), kDetail},
      {MessageId("Volumes"), Field(&WVMInstance::VolumeIDs, ListCell)},
      {MessageId("Storage Type"), Field(&WVMInstance::StorageType, PAtoA), kDetail},
      {MessageId("Image"), Field(&WVMInstance::ImageID, PAtoA)},
      {MessageId("Created"), Field(&WVMInstance::CreationDate, DateTimeCell), kDetail},
      {MessageId("Last Updated"), Field(&WVMInstance::UpdatedDate, DateTimeCell), kDetail},
      {MessageId("Status"), Field(&WVMInstance::Status, PAtoA)},
      {MessageId("Fault"), [](const WVMInstance& i) { return i.Fault ? FtoA(i.Fault->Code) : "-"; },
       Where::kListOnly},
      {MessageId("Progress"), Field(&WVMInstance::Progress, FtoA), kDetail},
      {.heading = MessageId("Address"), .where = kDetail, .each = AddressCells},
      {MessageId("Fault Code"), [](const WVMInstance& i) { return FtoA(i.Fault->Code); }, kDetail,
       HasFault},
      {MessageId("Fault Date"), [](const WVMInstance& i) { return DateTimeCell(i.Fault->Created); },
       kDetail, HasFault},
      {MessageId("Fault Message"), [](const WVMInstance& i) { return i.Fault->Message; }, kDetail,
       HasFault},
      {MessageId("Fault Details"), [](const WVMInstance& i) { return i.Fault->Details; }, kDetail,
       HasFault},
      {MessageId("Last Health Update"), [](const WVMInstance& i) { return i.Health->LastUpdate; },
       kDetail, HasHealth},
      {MessageId("Health Reason"), [](const WVMInstance& i) { return i.Health->Reason; }, kDetail,
       HasHealth},
      {MessageId("Health Status"), [](const WVMInstance& i) { return i.Health->Status; }, kDetail,
       HasHealth},
  };
}

}  // namespace

// Declares two calls that belong together: one that lists short references and one that fetches a
// single instance. The short columns read the reference, the long ones a full instance, which is
// why the declaration also names the ID field of the reference and the ID parameter of the fetch.
// The warning_key has to match the placeholder in the warning text.
base::Error Instances::List(const cli::Invocation& invocation) const {
  using models::WVMInstanceReference;
  return frame::RunListing(
      *this, invocation,
      frame::ListingOf(
          &VMs::WcloudWvminstancesGetall, &models::WVMInstances::WvmInstances,
          &VMs::WcloudWvminstancesGet,
          {
              .progress = MessageId("Listing instances under account {{.AccountName}} as user "
                                    "{{.Username}}..."),
              .group = &client::WexorIaas::WCloudwVMInstances,
              .id = &WVMInstanceReference::WvmInstanceID,
              .get_id = &vms::WcloudWvminstancesGetParams::WvmInstanceID,
              .short_columns =
                  {{MessageId("ID"), Field(&WVMInstanceReference::WvmInstanceID, PAtoA)},
                   {MessageId("Name"), Field(&WVMInstanceReference::ServerName, PAtoA)},
                   {MessageId("Path"), Field(&WVMInstanceReference::Href, PAtoA)}},
              .long_columns = InstanceColumns(),
              .warning = MessageId("Unable to fetch details for instance {{.InstanceID}}"),
              .warning_key = "InstanceID",
          }));
}

// Shows one instance with the same columns as printInstance. The second part of the progress entry
// names the placeholder that takes the ID, so it must be spelled as in the text.
base::Error Instances::Get(const cli::Invocation& invocation) const {
  return frame::RunShow(*this, invocation, &VMs::WcloudWvminstancesGet,
                        {
                            .required = MessageId("Instance ID is required"),
                            .progress = {MessageId("Getting instance {{.InstanceID}} under account "
                                                   "{{.AccountName}} as user {{.Username}}..."),
                                         "InstanceID"},
                            .group = &client::WexorIaas::WCloudwVMInstances,
                            .id = &vms::WcloudWvminstancesGetParams::WvmInstanceID,
                            .columns = InstanceColumns(),
                        });
}

// Create calls this once for each instance in its reply.
void Instances::printInstance(const models::WVMInstance& instance) const {
  PrintDetail(InstanceColumns(), instance);
}

// Builds the request in three stages: the required values, the optional ones, then the replicant
// settings, which depend on one another. A reply with an instance list is printed whether the
// service answered OK, Created or Accepted.
base::Error Instances::Create(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Instance name is required."));
  const std::string image = invocation.Value(kImage);
  const double memory = invocation.Value(kMemory);
  const std::vector<std::string> networks = base::Fields(invocation.Value(kNetworks));
  const double processors = invocation.Value(kProcessors);
  const std::string proc_type = invocation.Value(kProcessorType);
  // Zero stands for a number not given, so an explicit memory of 0 gets the same message as a
  // missing flag. The networks are tested after splitting, so at least one name must remain.
  if (image.empty() || memory == 0 || networks.empty() || processors == 0 || proc_type.empty()) {
    return Fail(T("image-id, memory, network-id, processors, and processor-type are required."));
  }

  models::WVMInstanceCreate body;
  body.ServerName = *name;
  body.ImageID = image;
  body.Memory = memory;
  body.Processors = processors;
  body.ProcType = proc_type;
  body.NetworkIDs = networks;
  // From here on the values are optional and go into the body unchecked.
  body.VolumeIDs = base::Fields(invocation.Value(kVolumes));
  body.KeyPairName = invocation.Value(kKeyName);
  const std::string sys_type = invocation.Value(kSysType);
  // Without the flag the request carries "m514". A given value is passed on as it is, leaving the
  // service to judge it.
  body.SysType = sys_type.empty() ? std::string(kDefaultSysType) : sys_type;

  const double replicants = invocation.Value(kReplicants);
  const std::string scheme = invocation.Value(kReplicantScheme);
  const std::string policy = invocation.Value(kReplicantAffinityPolicy);
  // Both sides must agree, count and scheme given or neither. A count of 2 without a scheme
  // compares true with false and fails; a count of 0 with "suffix" compares false with true and
  // fails too; 0 with no scheme passes.
  if ((replicants != 0) != !scheme.empty()) {
    return Fail(T("You must specify both replicant count and replicant scheme."));
  }
  // After the check above a count other than zero implies a scheme, so the two are set together. A
  // plain creation leaves both fields untouched.
  if (replicants != 0) {
    body.Replicants = replicants;
    body.ReplicantNamingScheme = scheme;
  }
  if (!policy.empty()) {
    // Comes before the check of the word itself, so a policy without a count is reported as a
    // missing count even if the policy is misspelled.
    if (replicants == 0) {
      return Fail(
          T("The replicant affinity policy cannot be set without also specifying the replicant "
            "count."));
    }
    if (!IsAffinityPolicy(policy)) {
      return Fail(
          T("The replicant affinity policy must be \"affinity\", \"anti-affinity\", or "
            "\"none\"."));
    }
    body.ReplicantAffinityPolicy = policy;
  }
  body.StorageType = invocation.Value(kStorageType);

  ProgressUnlessJSON(invocation,
                     MessageId("Creating instance {{.InstanceName}} under account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"InstanceName", *name}});
  const auto created = Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesPost,
                            vms::WcloudWvminstancesPostParams{}.WithBody(body));
  // An error is dealt with first; the branches below then sort the replies by which record is set.
  if (created.error) return FailGot(created.error);

  // Points into `created` to spare a copy of the list, so `created` has to live until the printing
  // is done. The last branch returns, so the pointer is set whenever the code below is reached.
  const models::WVMInstanceList* instances = nullptr;
  std::string_view message;
  if (created.OK) {
    instances = &created.OK->Payload;
    // The one message of the three with a creation date, as the instance was there before this
    // request.
    message = MessageId("Instance {{.InstanceName}} already exists, created on {{.CreationDate}}.");
  } else if (created.Created) {
    instances = &created.Created->Payload;
    message = MessageId("Instance {{.InstanceName}} created.");
  } else if (created.Accepted) {
    instances = &created.Accepted->Payload;
    message = MessageId("Instance {{.InstanceName}} accepted.");
  } else {
    // Without any of the three records there is no list to point to, so the command must end here.
    return Fail(T("Instance creation failure, no instance returned"));
  }
  // JSON output is the whole list, without the messages.
  if (JSON(invocation)) return WriteJSON(*instances);
  // The reply is a list because one request with replicants can make several instances. Each entry
  // gets its own message and table, and a null entry is shown as an empty instance.
  for (const auto& entry : *instances) {
    const models::WVMInstance instance = entry.value_or(models::WVMInstance{});
    // Both values are passed whichever message was chosen; the date is simply unused by the other
    // two. The name is the one asked for on the command line, while the table below shows the
    // instance's own.
    UI->Say(T(message, {{"InstanceName", EntityNameColor(*name)},
                        {"CreationDate", EntityNameColor(DateTimeCell(instance.CreationDate))}}));
    printInstance(instance);
  }
  return {};
}

// Sends the new values for one instance and prints what the service answers. Any single flag is
// enough.
base::Error Instances::Set(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Instance ID is required."));
  models::WVMInstanceUpdate body;
  // Flags left out arrive as zero or empty text, and the test below reads them as "not given".
  // With memory 8 alone the update goes ahead; with memory 0 alone it is refused as having nothing
  // to change.
  body.Memory = invocation.Value(kNewMemory);
  body.ServerName = invocation.Value(kNewName);
  body.Processors = invocation.Value(kNewProcessors);
  body.ProcType = invocation.Value(kNewProcessorType);
  if (body.Memory == 0 && body.ServerName.empty() && body.Processors == 0 &&
      body.ProcType.empty()) {
    return Fail(T("Please pass at least one parameter to update."));
  }

  ProgressUnlessJSON(invocation,
                     MessageId("Updating instance {{.InstanceID}} under account {{.AccountName}} "
                               "as user {{.Username}}..."),
                     {{"InstanceID", *id}});
  const auto updated =
      Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesPut,
           vms::WcloudWvminstancesPutParams{}.WithWvmInstanceID(*id).WithBody(body));
  if (!updated.ok()) return FailGot(updated.error());
  const std::optional<models::WVMInstanceUpdateResponse> reply = PayloadOf(updated.value());
  // JSON keeps an absent reply absent, while the table falls back on a default record.
  if (JSON(invocation)) return WriteJSON(reply);
  using Update = models::WVMInstanceUpdateResponse;
  // The reply to an update is a type of its own with fewer fields, so InstanceColumns, which reads
  // a WVMInstance, cannot be used here.
  PrintDetail(
      std::vector<frame::Column<Update>>{
          {MessageId("Name"), Field(&Update::ServerName)},
          {MessageId("CPU Cores"), Field(&Update::Processors, FtoA)},
          {MessageId("Processor Type"), Field(&Update::ProcType)},
          {MessageId("Memory"), Field(&Update::Memory, FtoA)},
          {MessageId("Status"), Field(&Update::StatusURL)},
      },
      reply.value_or(Update{}));
  return {};
}

// Hands the whole deletion to the frame. Both the progress and the final text name "InstanceID" as
// the placeholder for the argument, and that key must match the wording of each.
base::Error Instances::Delete(const cli::Invocation& invocation) const {
  return frame::RunDelete(
      *this, invocation, &VMs::WcloudWvminstancesDelete,
      {
          .required = MessageId("Instance ID is required"),
          .progress = {MessageId("Deleting instance {{.InstanceID}} under account "
                                 "{{.AccountName}} as user {{.Username}}..."),
                       "InstanceID"},
          .group = &client::WexorIaas::WCloudwVMInstances,
          .id = &vms::WcloudWvminstancesDeleteParams::WvmInstanceID,
          .missing = MessageId("Instance deletion failure, unknown error"),
          .done = {MessageId("Instance {{.InstanceID}} is deleted."), "InstanceID"},
      });
}

}  // namespace plugin::commands::compute
