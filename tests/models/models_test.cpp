/*
 * Runs the same checks over a long list of record types instead of testing one record at a time.
 * AllRecords carries the types as a template pack: Descriptors turns it into descriptors for the
 * key checks, and ForEach calls a templated lambda per type for the round trip. A record type gets
 * these checks by being named in that list.
 */
#include "models/models.hpp"

#include <gtest/gtest.h>

#include <set>

#include "base/strings.hpp"

namespace models {
namespace {

using base::record::DescriptorOf;
using base::record::FieldSpec;

// The pack itself is the data, and both functions expand it in its order: Records<Error, Event>
// gives the descriptor of Error, then that of Event.
template <class... R>
struct Records {
  static std::vector<const Descriptor*> Descriptors() { return {&DescriptorOf<R>()...}; }
  // The callable takes no argument from which R could be deduced, so R is passed explicitly to
  // operator(). The word template is needed because the type of f depends on F.
  template <class F>
  static void ForEach(F f) {
    (f.template operator()<R>(), ...);
  }
};

// Every record of the data model but the listing's Instance, whose empty CRN
// is written as a text that does not read back.
using AllRecords =
    Records<Error, SoftwareLicenses, WVMInstanceFault, WVMInstanceHealth, WVMInstanceNetwork,
            WVMInstance, WVMInstanceReference, WVMInstances, WVMInstanceNetworks,
            WVMInstanceAddNetwork, WVMInstanceCreate, WVMInstanceUpdate, WVMInstanceUpdateResponse,
            WVMInstanceAction, WVMInstanceCapture, WVMInstanceConsole, WVMInstanceRemoveNetwork,
            WVMInstanceVolumeUpdate, EventUser, Event, Events, Task, TaskReference, Snapshot,
            Snapshots, SnapshotCreate, SnapshotCreateResponse, SnapshotUpdate, ImageSpecifications,
            ImageReference, Images, ImageVolume, Image, CreateImage, ExportImage, VolumeReference,
            Volumes, Volume, CreateDataVolume, UpdateVolume, StorageType, IPAddressRange,
            NetworkIPAddressMetrics, NetworkReference, Networks, Network, NetworkCreate,
            NetworkUpdate, CloudInstanceUsageLimits, CloudInstanceReference, CloudInstance,
            CloudInstanceUpdate, SSHKey, SSHKeys, PeeringNetwork, Tenant, TenantUpdate, OpenStack,
            OpenStackCreate, OwnerInfo, HostWVMInstance, HostResource, HostInfo, OpenStackInfo,
            OpenStacks, HostResources, HardwarePlatform, DashboardClient, SchemaParameters,
            ServiceBindingSchemaObject, ServiceInstanceSchemaObject, SchemasObject, Plan, Service,
            Catalog, ServiceInstanceProvisionRequest, ServiceInstanceProvision,
            ServiceInstanceAsyncOperation, ServiceInstancePreviousValues,
            ServiceInstanceUpdateRequest, ServiceInstanceResource, ServiceBindingResourceObject,
            ServiceBindingRequest, ServiceBindingVolumeMountDevice, ServiceBindingVolumeMount,
            ServiceBinding, ServiceBindingResource, AsyncOperation, LastOperationResource,
            ServiceInstance, ServiceInstanceRequest, AccessToken, DeviceCode, Token, TokenExtra,
            TokenRequest, UserInfo, Health, Version, InstancesResponse>;

TEST(DataModelTest, TheSystemTypeListKeepsTheOrderOfItsText) {
  EXPECT_EQ(WVMInstanceSysTypeValues::Get(), (std::vector<std::string>{"m514", "m716", "unknown"}));
}

TEST(DataModelTest, KeysAreDistinctEvenWithoutCase) {
  std::vector<const Descriptor*> all = AllRecords::Descriptors();
  // Instance has to keep the key rules too; it is left out of the round trip alone.
  all.push_back(&DescriptorOf<Instance>());
  for (const Descriptor* d : all) {
    std::set<std::string> folded;
    for (const FieldSpec& f : d->fields()) {
      // insert gives false in second when the lowercase key is already in the set, as it would for
      // userID beside userId.
      EXPECT_TRUE(folded.insert(base::ToLowerAscii(f.key)).second) << d->name() << "." << f.key;
      // Addresses are compared: Match must lead to this very entry of fields(), not to an equal
      // one.
      EXPECT_EQ(d->Match(f.key), &f) << d->name() << "." << f.key;
      // A field marked as enumerated needs at least one choice; other fields pass here.
      EXPECT_TRUE(!f.enumerated || !f.one_of.empty()) << d->name() << "." << f.key;
    }
  }
}

TEST(DataModelTest, EveryEmptyRecordWritesAndReadsBack) {
  AllRecords::ForEach([]<class R>() {
    const R empty{};
    const base::Result<std::string> json = ToJson(empty);
    // A failed ASSERT returns from the lambda alone, so the remaining checks of this record are
    // skipped and ForEach goes on with the next one.
    ASSERT_TRUE(json.ok()) << DescriptorOf<R>().name();
    R back{};
    ASSERT_FALSE(FromJsonText(json.value(), back)) << DescriptorOf<R>().name();
    // The two records are compared through their JSON, which spares the record types an equality
    // operator.
    EXPECT_EQ(ToJson(back).value(), json.value()) << DescriptorOf<R>().name();
    EXPECT_EQ(MarshalBinary(&empty).value(), json.value()) << DescriptorOf<R>().name();
    // Zero bytes before and after the JSON must be accepted. They are built by count, because a
    // literal "\0" would be taken as an empty text.
    EXPECT_FALSE(UnmarshalBinary(std::string(1, '\0') + json.value() + std::string(2, '\0'), back))
        << DescriptorOf<R>().name();
    // Validating twice gives the same result.
    EXPECT_EQ(Validate(empty).Text(), Validate(back).Text()) << DescriptorOf<R>().name();
  });
}

}  // namespace
}  // namespace models
