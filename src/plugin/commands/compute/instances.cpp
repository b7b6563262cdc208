#include "plugin/commands/compute/instances.hpp"

#include "base/strings.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "models/w_vm_instance_create.hpp"
#include "plugin/commands/compute/headings.hpp"
#include "plugin/commands/frame/listing.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::commands::compute {
namespace {

namespace vms = client::w_cloud_w_vm_instances;
using VMs = vms::Client;
using frame::DateTimeCell;
using frame::Field;
using frame::ListCell;
using frame::PayloadOf;
using i18n::MessageId;
using i18n::T;
using sdk::skyrel::terminal::EntityNameColor;
using utils::FtoA;
using utils::PAtoA;
using utils::PFtoA;

// The system type of an instance created without --sys-type.
constexpr std::string_view kDefaultSysType = "m514";

bool IsAffinityPolicy(const std::string& policy) {
  return policy == "affinity" || policy == "anti-affinity" || policy == "none";
}

// "Internal Address: ip, External Address: ip, Mac Address: mac", the
// external part only when there is one.
std::string AddressCell(const models::WVMInstanceNetwork& address) {
  const HeadingTexts& h = Headings();
  std::vector<std::string> parts = {h.InternalAddress + ": " + address.IP};
  if (!address.ExternalIP.empty()) parts.push_back(h.ExternalAddress + ": " + address.ExternalIP);
  parts.push_back(h.MacAddress + ": " + address.MacAddress);
  return base::Join(parts, ", ");
}

// The long list's columns and the detail view's first rows; the detail
// view adds the addresses, the fault and the health after them.
std::vector<frame::Column<models::WVMInstance>> InstanceColumns() {
  using frame::Where;
  using models::WVMInstance;
  const HeadingTexts& h = Headings();
  return {
      {h.ID, Field(&WVMInstance::WvmInstanceID, PAtoA)},
      {h.Name, Field(&WVMInstance::ServerName, PAtoA)},
      {h.CPUCores, Field(&WVMInstance::Processors, PFtoA)},
      {h.Memory, Field(&WVMInstance::Memory, PFtoA)},
      {h.ProcessorType, Field(&WVMInstance::ProcType, PAtoA)},
      {h.Networks, Field(&WVMInstance::NetworkIDs, ListCell)},
      {h.DiskSize, Field(&WVMInstance::DiskSize, PFtoA), Where::kDetailOnly},
      {h.Volumes, Field(&WVMInstance::VolumeIDs, ListCell)},
      {h.StorageType, Field(&WVMInstance::StorageType, PAtoA), Where::kDetailOnly},
      {h.Image, Field(&WVMInstance::ImageID, PAtoA)},
      {h.Created, Field(&WVMInstance::CreationDate, DateTimeCell), Where::kDetailOnly},
      {h.LastUpdated, Field(&WVMInstance::UpdatedDate, DateTimeCell), Where::kDetailOnly},
      {h.Status, Field(&WVMInstance::Status, PAtoA)},
      {h.Fault, [](const WVMInstance& i) { return i.Fault ? FtoA(i.Fault->Code) : "-"; },
       Where::kListOnly},
      {h.Progress, Field(&WVMInstance::Progress, FtoA), Where::kDetailOnly},
  };
}

}  // namespace

Instances NewInstances(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context) {
  return frame::NewHandler<Instances>(ui, context);
}

base::Error Instances::List(const cli::Invocation& invocation) const {
  using models::WVMInstanceReference;
  const HeadingTexts& h = Headings();
  return frame::RunListing(
      *this, invocation,
      frame::ListingFor<decltype(&VMs::WcloudWvminstancesGetall),
                        decltype(&models::WVMInstances::WvmInstances),
                        decltype(&VMs::WcloudWvminstancesGet)>{
          .progress = MessageId("Listing instances under account {{.AccountName}} as user "
                                "{{.Username}}..."),
          .group = &client::WexorIaas::WCloudwVMInstances,
          .list = &VMs::WcloudWvminstancesGetall,
          .references = &models::WVMInstances::WvmInstances,
          .id = &WVMInstanceReference::WvmInstanceID,
          .get = &VMs::WcloudWvminstancesGet,
          .get_id = &vms::WcloudWvminstancesGetParams::WvmInstanceID,
          .short_columns = {{h.ID, Field(&WVMInstanceReference::WvmInstanceID, PAtoA)},
                            {h.Name, Field(&WVMInstanceReference::ServerName, PAtoA)},
                            {h.Path, Field(&WVMInstanceReference::Href, PAtoA)}},
          .long_columns = InstanceColumns(),
          .warning = MessageId("Unable to fetch details for instance {{.InstanceID}}"),
          .warning_key = "InstanceID",
      });
}

base::Error Instances::Get(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Instance ID is required"));
  ProgressUnlessJSON(invocation,
                     MessageId("Getting instance {{.InstanceID}} under account {{.AccountName}} "
                               "as user {{.Username}}..."),
                     {{"InstanceID", *id}});
  const auto got = Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesGet,
                        vms::WcloudWvminstancesGetParams{}.WithWvmInstanceID(*id));
  if (!got.ok()) return FailGot(got.error);
  const std::optional<models::WVMInstance> instance = PayloadOf(got.value);
  if (JSON(invocation)) return WriteJSON(instance);
  printInstance(instance.value_or(models::WVMInstance{}));
  return {};
}

void Instances::printInstance(const models::WVMInstance& i) const {
  const HeadingTexts& h = Headings();
  std::vector<frame::DetailRow> rows = frame::DetailRows(InstanceColumns(), i);
  for (const auto& address :
       i.Addresses.value_or(models::RecordList<models::WVMInstanceNetwork>{})) {
    rows.push_back({h.Address, AddressCell(address.value_or(models::WVMInstanceNetwork{}))});
  }
  if (const auto& f = i.Fault) {
    rows.insert(rows.end(), {{h.FaultCode, FtoA(f->Code)},
                             {h.FaultDate, DateTimeCell(f->Created)},
                             {h.FaultMessage, f->Message},
                             {h.FaultDetails, f->Details}});
  }
  if (const auto& health = i.Health) {
    rows.insert(rows.end(), {{h.LastHealthUpdate, health->LastUpdate},
                             {h.HealthReason, health->Reason},
                             {h.HealthStatus, health->Status}});
  }
  PrintDetail(rows);
}

base::Error Instances::Create(const cli::Invocation& invocation) const {
  const std::optional<std::string> name = OneArgument(invocation);
  if (!name) return Fail(T("Instance name is required."));
  const std::string image = invocation.String("image");
  const double memory = invocation.Number("memory");
  const std::vector<std::string> networks = base::Fields(invocation.String("networks"));
  const double processors = invocation.Number("processors");
  const std::string proc_type = invocation.String("processor-type");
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
  body.VolumeIDs = base::Fields(invocation.String("volumes"));
  body.KeyPairName = invocation.String("key-name");
  const std::string sys_type = invocation.String("sys-type");
  body.SysType = sys_type.empty() ? std::string(kDefaultSysType) : sys_type;

  const double replicants = invocation.Number("replicants");
  const std::string scheme = invocation.String("replicant-scheme");
  const std::string policy = invocation.String("replicant-affinity-policy");
  if ((replicants != 0) != !scheme.empty()) {
    return Fail(T("You must specify both replicant count and replicant scheme."));
  }
  if (replicants != 0) {
    body.Replicants = replicants;
    body.ReplicantNamingScheme = scheme;
  }
  if (!policy.empty()) {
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
  body.StorageType = invocation.String("storage-type");

  ProgressUnlessJSON(invocation,
                     MessageId("Creating instance {{.InstanceName}} under account "
                               "{{.AccountName}} as user {{.Username}}..."),
                     {{"InstanceName", *name}});
  const auto created = Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesPost,
                            vms::WcloudWvminstancesPostParams{}.WithBody(body));
  if (created.error) return FailGot(created.error);

  const models::WVMInstanceList* instances = nullptr;
  std::string_view message;
  if (created.OK) {
    instances = &created.OK->Payload;
    message = MessageId("Instance {{.InstanceName}} already exists, created on {{.CreationDate}}.");
  } else if (created.Created) {
    instances = &created.Created->Payload;
    message = MessageId("Instance {{.InstanceName}} created.");
  } else if (created.Accepted) {
    instances = &created.Accepted->Payload;
    message = MessageId("Instance {{.InstanceName}} accepted.");
  } else {
    return Fail(T("Instance creation failure, no instance returned"));
  }
  if (JSON(invocation)) return WriteJSON(*instances);
  for (const auto& entry : *instances) {
    const models::WVMInstance instance = entry.value_or(models::WVMInstance{});
    UI->Say(T(message, {{"InstanceName", EntityNameColor(*name)},
                        {"CreationDate", EntityNameColor(DateTimeCell(instance.CreationDate))}}));
    printInstance(instance);
  }
  return {};
}

base::Error Instances::Set(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Instance ID is required."));
  models::WVMInstanceUpdate body;
  body.Memory = invocation.Number("memory");
  body.ServerName = invocation.String("name");
  body.Processors = invocation.Number("processors");
  body.ProcType = invocation.String("processor-type");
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
  if (!updated.ok()) return FailGot(updated.error);
  const std::optional<models::WVMInstanceUpdateResponse> reply = PayloadOf(updated.value);
  if (JSON(invocation)) return WriteJSON(reply);
  const models::WVMInstanceUpdateResponse r = reply.value_or(models::WVMInstanceUpdateResponse{});
  const HeadingTexts& h = Headings();
  PrintDetail({{h.Name, r.ServerName},
               {h.CPUCores, FtoA(r.Processors)},
               {h.ProcessorType, r.ProcType},
               {h.Memory, FtoA(r.Memory)},
               {h.Status, r.StatusURL}});
  return {};
}

base::Error Instances::Delete(const cli::Invocation& invocation) const {
  const std::optional<std::string> id = OneArgument(invocation);
  if (!id) return Fail(T("Instance ID is required"));
  Progress(MessageId("Deleting instance {{.InstanceID}} under account {{.AccountName}} as user "
                     "{{.Username}}..."),
           {{"InstanceID", *id}});
  const auto deleted = Call(Client.WCloudwVMInstances, &VMs::WcloudWvminstancesDelete,
                            vms::WcloudWvminstancesDeleteParams{}.WithWvmInstanceID(*id));
  if (!deleted.ok()) return FailGot(deleted.error);
  if (!deleted.value) return Fail(T("Instance deletion failure, unknown error"));
  UI->Ok();
  UI->Say(T("Instance {{.InstanceID}} is deleted.", {{"InstanceID", *id}}));
  return {};
}

}  // namespace plugin::commands::compute
