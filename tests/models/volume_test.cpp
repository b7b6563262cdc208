/*
 * Checks the JSON text and the validation of volume requests, volume replies and storage types.
 * Requests are built member by member, to tell a member never set from one set to false or to
 * empty text. Replies go through Read and are written back, which shows what a round trip keeps
 * and what it reformats. The storage type tests end with a map from keys to lists, whose null
 * entries and order of checking have rules of their own.
 */
#include "models/volume.hpp"

#include <gtest/gtest.h>

#include "models/storage_type.hpp"
#include "support/records.hpp"

namespace models {
namespace {

using base::record::FailureList;
using base::record::ValidationFailure;

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;

TEST(CreateDataVolumeTest, BodyAsVolumeCreateSendsIt) {
  CreateDataVolume v;
  v.Name = "data-1";
  v.DiskType = "tier1";
  v.Size = 10;
  v.Shareable = false;
  // Members come out in byte order of their JSON names, not in the order they were assigned. The
  // false was set, so it is written.
  EXPECT_EQ(Json(v), R"({"diskType":"tier1","name":"data-1","shareable":false,"size":10})");
  EXPECT_EQ(Check(v), "valid");
  // Empty text counts as a value once set, so it is held against the allowed list and fails; only
  // an unset policy skips that check.
  v.AffinityPolicy = "";
  EXPECT_EQ(Check(v),
            "validation failure list:\naffinityPolicy in body should be one of "
            "[affinity anti-affinity]");
  v.AffinityPolicy = "affinity";
  // With no list of allowed values, empty text is simply sent as it is.
  v.AffinityVolume = "";
  EXPECT_EQ(Json(v), R"({"affinityPolicy":"affinity","affinityVolume":"","diskType":"tier1",)"
                     R"("name":"data-1","shareable":false,"size":10})");
  // Shareable is missing here as well but is not reported, so a create body may leave it out.
  EXPECT_EQ(Check(CreateDataVolume{}),
            "validation failure list:\ndiskType in body is required\nname in body is required\n"
            "size in body is required");
}

TEST(UpdateVolumeTest, OnlyGivenValues) {
  UpdateVolume u;
  EXPECT_EQ(Json(u), "{}");
  u.Name = "renamed";
  EXPECT_EQ(Json(u), R"({"name":"renamed"})");
  // Setting false differs from leaving the member unset: it must reach the body, or an update
  // could not switch a flag off.
  u.Bootable = false;
  u.Shareable = false;
  EXPECT_EQ(Json(u), R"({"bootable":false,"name":"renamed","shareable":false})");
  u.Size = 20;
  EXPECT_EQ(Json(u), R"({"bootable":false,"name":"renamed","shareable":false,"size":20})");
  EXPECT_EQ(Check(u), "valid");
}

TEST(VolumeTest, ReplyReadAndWrittenBack) {
  Volume v = Read<Volume>(
      R"({"volumeID":"v-1","name":"data","state":"available","size":10.5,"diskType":"tier3",)"
      R"("creationDate":"2019-05-01T12:00:00Z","lastUpdateDate":"2019-05-01T13:00:00Z",)"
      R"("shareable":true,"bootable":false,"bootVolume":false,"deleteOnTermination":true})");
  // Dates gain a three-digit fraction on the way out. bootVolume precedes bootable because a
  // capital V sorts before a small a.
  EXPECT_EQ(Json(v),
            R"({"bootVolume":false,"bootable":false,"creationDate":"2019-05-01T12:00:00.000Z",)"
            R"("deleteOnTermination":true,"diskType":"tier3",)"
            R"("lastUpdateDate":"2019-05-01T13:00:00.000Z","name":"data","shareable":true,)"
            R"("size":10.5,"state":"available","volumeID":"v-1"})");
  EXPECT_EQ(Check(v), "valid");
  // State and disk type are not among the required members here, unlike in VolumeReference below,
  // which requires both.
  EXPECT_EQ(Check(Volume{}),
            "validation failure list:\ncreationDate in body is required\n"
            "lastUpdateDate in body is required\nname in body is required\n"
            "size in body is required\nvolumeID in body is required");
}

TEST(VolumesTest, ListingAndTenRequiredFailures) {
  Volumes list = Read<Volumes>(
      R"({"volumes":[{"volumeID":"v-1","name":"data","href":"/wcloud/v1/x/volumes/v-1",)"
      R"("state":"available","size":10,"diskType":"tier3","bootable":false,"shareable":false,)"
      R"("creationDate":"2019-05-01T12:00:00Z","lastUpdateDate":"2019-05-01T12:00:00Z"}]})");
  EXPECT_EQ(Json(list),
            R"({"volumes":[{"bootable":false,"creationDate":"2019-05-01T12:00:00.000Z",)"
            R"("diskType":"tier3","href":"/wcloud/v1/x/volumes/v-1",)"
            R"("lastUpdateDate":"2019-05-01T12:00:00.000Z","name":"data","shareable":false,)"
            R"("size":10,"state":"available","volumeID":"v-1"}]})");
  EXPECT_EQ(Check(list), "valid");
  // An empty list satisfies the requirement; only a missing one, as in the next check, fails.
  EXPECT_EQ(Check(Read<Volumes>(R"({"volumes":[]})")), "valid");
  EXPECT_EQ(Check(Read<Volumes>("{}")), "validation failure list:\nvolumes in body is required");
  EXPECT_EQ(Check(VolumeReference{}),
            "validation failure list:\nbootable in body is required\n"
            "creationDate in body is required\ndiskType in body is required\n"
            "href in body is required\nlastUpdateDate in body is required\n"
            "name in body is required\nshareable in body is required\nsize in body is required\n"
            "state in body is required\nvolumeID in body is required");
}

TEST(StorageTypeTest, DefaultAndState) {
  StorageType t;
  t.Type = "tier1";
  // Default is false at this point and is left out; it is written only once true, unlike the
  // volume flags above, which are written as false when set.
  EXPECT_EQ(Json(t), R"({"type":"tier1"})");
  t.Default = true;
  EXPECT_EQ(Json(t), R"({"default":true,"type":"tier1"})");
  EXPECT_EQ(Check(t), "valid");
  // State is optional, so setting it to empty text both writes it and makes it fail the check.
  t.State = "";
  EXPECT_EQ(Json(t), R"({"default":true,"state":"","type":"tier1"})");
  EXPECT_EQ(Check(t), "validation failure list:\nstate in body should be one of [active inactive]");
  t.State = "inactive";
  EXPECT_EQ(Check(t), "valid");
}

TEST(StorageTypesTest, MapReadWrittenAndValidatedByKey) {
  StorageTypes all = Read<StorageTypes>(
      R"({"us-south":[{"type":"tier3","description":"3 IOPS/GB","default":true,"state":"active"},)"
      R"({"type":"tier1","description":"10 IOPS/GB"}],"eu-de":[],"us-east":null})");
  // The null entry still counts as a key: eu-de, us-east and us-south make three.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_FALSE(all.at("us-east"));
  EXPECT_EQ(all.at("us-south")->at(1)->Description, "10 IOPS/GB");
  EXPECT_EQ(Json(all), R"({"eu-de":[],"us-east":null,"us-south":[{"default":true,)"
                       R"("description":"3 IOPS/GB","state":"active","type":"tier3"},)"
                       R"({"description":"10 IOPS/GB","type":"tier1"}]})");
  // A null entry fails under its own key, and the failure stands alone, without the list header.
  EXPECT_EQ(Check(all), "us-east in body is required");
  all.erase("us-east");
  EXPECT_EQ(Check(all), "valid");
  // The values are, in order, default, description, state and type; both added states are outside
  // the allowed list.
  all["us-south"]->push_back(StorageType{false, "", std::string("gone"), "x"});
  all["eu-de"]->push_back(StorageType{false, "", std::string("bad"), "y"});
  // Entries are checked in byte order of their keys.
  EXPECT_EQ(Check(all),
            "validation failure list:\nstate in body should be one of [active inactive]");
  const base::Error e = Validate(all);
  // Two entries are bad but one failure comes back. The value "bad" shows that it is from eu-de,
  // checked before us-south although filled later.
  EXPECT_EQ(e.As<FailureList>()->failures()[0].As<ValidationFailure>()->value(), "bad");
  EXPECT_EQ(Check(StorageTypes{}), "valid");
  EXPECT_EQ(Check(Read<StorageTypes>(R"({"us-south":[]})")), "valid");
}

}  // namespace
}  // namespace models
