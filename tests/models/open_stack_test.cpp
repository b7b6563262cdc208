/*
 * Takes site, host and hardware platform records through reading, writing and validation. A site
 * nests hosts, their instances and the owners of these, so one round trip covers four levels of
 * records. HardwarePlatforms is a map from a name to a record, and it reports an empty entry under
 * its map key. Whole-number fields have to keep their digits and refuse other spellings of a
 * number.
 */
#include "models/open_stack.hpp"

#include <gtest/gtest.h>

#include "models/hardware_platform.hpp"
#include "support/records.hpp"

namespace models {
namespace {

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;
using testing_support::ReadFailure;

// The second host has zeros and an empty instance list. These are present values, so they must be
// written back and must pass the required checks.
constexpr const char* kSite = R"({"region":"us-south","hosts":[
  {"hostname":"host-a","ipAddress":"10.0.0.1",
   "cores":{"free":10,"total":64,"used":54},"memory":{"free":100.5,"total":1024,"used":923.5},
   "wvmInstances":[{"wvmInstanceID":"w-1","wvmName":"web","state":"ACTIVE",
     "owner":{"email":"o@example.com","isZuzodiz":false,"kerrowIDs":["k1","k2"],
              "countryCode":"US","currencyCode":"USD","iamID":"IBMid-1","name":"O","userID":"u"}}]},
  {"hostname":"host-b","ipAddress":"10.0.0.2","cores":{"free":0,"total":0,"used":0},
   "memory":{"free":0,"total":0,"used":0},"wvmInstances":[]}]})";

TEST(OpenStackInfoTest, SiteReadAndWrittenBack) {
  OpenStackInfo site = Read<OpenStackInfo>(kSite);
  ASSERT_EQ(site.Hosts->size(), 2u);
  // The reference points into site, so site has to stay alive, with its lists unchanged, while w
  // is used.
  const HostWVMInstance& w = *site.Hosts->at(0)->WvmInstances->at(0);
  EXPECT_EQ(w.Owner->KerrowIDs, (TextList{"k1", "k2"}));
  EXPECT_EQ(w.Owner->IsZuzodiz, false);
  // Order is fixed per record and not purely alphabetical: kerrowIDs follows name, and wvmName
  // comes before state. Numbers keep their short form, with 1024 beside 100.5.
  EXPECT_EQ(Json(site),
            R"({"hosts":[{"cores":{"free":10,"total":64,"used":54},"hostname":"host-a",)"
            R"("ipAddress":"10.0.0.1","memory":{"free":100.5,"total":1024,"used":923.5},)"
            R"("wvmInstances":[{"owner":{"countryCode":"US","currencyCode":"USD",)"
            R"("email":"o@example.com","iamID":"IBMid-1","isZuzodiz":false,"name":"O",)"
            R"("kerrowIDs":["k1","k2"],"userID":"u"},"wvmInstanceID":"w-1","wvmName":"web",)"
            R"("state":"ACTIVE"}]},{"cores":{"free":0,"total":0,"used":0},"hostname":"host-b",)"
            R"("ipAddress":"10.0.0.2","memory":{"free":0,"total":0,"used":0},)"
            R"("wvmInstances":[]}],"region":"us-south"})");
  EXPECT_EQ(Check(site), "valid");
}

TEST(OpenStackInfoTest, OwnerKerrowIds) {
  OwnerInfo o;
  EXPECT_NE(Json(o).find(R"("kerrowIDs":null)"), std::string::npos);
  o.KerrowIDs = TextList{};
  EXPECT_NE(Json(o).find(R"("kerrowIDs":[])"), std::string::npos);
  // The other fields of the owner are still unset, so the test searches the text for this one key
  // instead of comparing the whole of it.
  EXPECT_EQ(Check(o).find("kerrowIDs"), std::string::npos);
  o.KerrowIDs.reset();
  EXPECT_NE(Check(o).find("kerrowIDs in body is required"), std::string::npos);
  EXPECT_EQ(Check(HostInfo{}),
            "validation failure list:\ncores in body is required\nhostname in body is required\n"
            "ipAddress in body is required\nmemory in body is required\n"
            "wvmInstances in body is required");
}

TEST(OpenStacksTest, ListingReadAndWrittenBack) {
  OpenStacks list = Read<OpenStacks>(
      R"({"openStacks":[{"id":"os-1","name":"dal12","ipAddress":"10.1.1.1","region":"us-south",)"
      R"("nextVLANID":2001}]})");
  EXPECT_EQ(Json(list), R"({"openStacks":[{"id":"os-1","ipAddress":"10.1.1.1","name":"dal12",)"
                        R"("nextVLANID":2001,"region":"us-south"}]})");
  EXPECT_EQ(Check(list), "valid");
  EXPECT_EQ(Check(Read<OpenStacks>(R"({"openStacks":[]})")), "valid");
  EXPECT_EQ(Check(Read<OpenStacks>("{}")),
            "validation failure list:\nopenStacks in body is required");
  OpenStackCreate c;
  c.Name = "dal13";
  // The fields not yet filled are written as null, not left out.
  EXPECT_EQ(Json(c), R"({"ipAddress":null,"name":"dal13","region":null})");
}

TEST(HostResourcesTest, WholeNumbersKeptExactly) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, and 9223372036854775807 is the
  // largest int64. Passing either through floating point would change it. The field cores does
  // take a fraction.
  HostResources r =
      Read<HostResources>(R"({"cores":4.5,"id":9007199254740993,"memory":9223372036854775807})");
  EXPECT_EQ(r.ID, 9007199254740993);
  EXPECT_EQ(Json(r), R"({"cores":4.5,"id":9007199254740993,"memory":9223372036854775807})");
  // The spelling decides, not the value: 1.0 and 2E3 are whole numbers, yet the fraction point and
  // the exponent make them unreadable as int64.
  EXPECT_EQ(ReadFailure<HostResources>(R"({"id":1.0})"),
            "json: cannot unmarshal number 1.0 into Go struct field HostResources.id of type "
            "int64");
  EXPECT_EQ(ReadFailure<HostResources>(R"({"memory":2E3})"),
            "json: cannot unmarshal number 2E3 into Go struct field HostResources.memory of type "
            "int64");
}

TEST(HardwarePlatformsTest, MapReadWrittenAndValidated) {
  HardwarePlatform empty;
  EXPECT_EQ(Json(empty), R"({"hostsResources":null})");

  HardwarePlatforms all = Read<HardwarePlatforms>(
      R"({"s922":{"type":"s922","processors":0.25,"memory":2,"processorMemoryRatio":32,)"
      R"("sharedProcessorStep":0.25,"description":"Power9",)"
      R"("hostsResources":[{"cores":20,"id":12,"memory":1024}]},"e880":{"type":"e880"}})");
  // Entries are written in the order of their keys, e880 before s922, whatever the order in the
  // text. The unset host list becomes null and the other unset fields are left out.
  EXPECT_EQ(Json(all),
            R"({"e880":{"hostsResources":null,"type":"e880"},"s922":{"description":"Power9",)"
            R"("hostsResources":[{"cores":20,"id":12,"memory":1024}],"memory":2,)"
            R"("processorMemoryRatio":32,"processors":0.25,"sharedProcessorStep":0.25,)"
            R"("type":"s922"}})");
  EXPECT_EQ(Check(all), "valid");
  // The initialiser runs cores, id, memory, so the middle value leaves the id unset.
  all["s922"].HostsResources->push_back(HostResources{20, std::nullopt, 1});
  // The two header lines come from the platform and from its host entry. The map adds none of its
  // own, as the next failure shows.
  EXPECT_EQ(Check(all),
            "validation failure list:\nvalidation failure list:\nid in body is required");
  all["a-empty"] = HardwarePlatform{};
  // A platform with no field set counts as missing and is reported under its key. The missing id
  // in s922 is still there but goes unreported: a-empty sorts first, and validation of the map
  // ends at that failure.
  EXPECT_EQ(Check(all), "a-empty in body is required");
  EXPECT_EQ(Check(HardwarePlatforms{}), "valid");
  // An entry read from null is a record with no field set.
  EXPECT_EQ(Check(Read<HardwarePlatforms>(R"({"x":null})")), "x in body is required");
  // A present but empty host list is a field set.
  EXPECT_EQ(Check(Read<HardwarePlatforms>(R"({"x":{"hostsResources":[]}})")), "valid");
}

}  // namespace
}  // namespace models
