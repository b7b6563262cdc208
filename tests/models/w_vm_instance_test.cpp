/*
 * Checks the JSON text and the validation of the instance records: the create body, a single
 * instance, listings and the smaller request and reply bodies. Most tests start from one of two
 * shared inputs, MinimalCreate for requests and kInstanceReply for replies, and change a member or
 * two, so a change to either input reaches several expected texts. Json, Check and Read cover the
 * usual path; ReadFailure covers input that cannot be read, and Validate is used where single
 * failures are taken apart. Expected texts also fix the order of members and failures.
 */
#include "models/w_vm_instance.hpp"

#include <gtest/gtest.h>

#include "models/w_vm_instance_create.hpp"
#include "support/records.hpp"

namespace models {
namespace {

using base::record::FailureList;
using base::record::ValidationFailure;

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;
using testing_support::ReadFailure;

// The body that instance creation sends with only its argument and the
// flags for image, memory, networks, processors and processor type.
WVMInstanceCreate MinimalCreate() {
  // Each call gives a fresh body, so a test may change its copy freely. Networks is left unset
  // while VolumeIDs is set to an empty list, because the two are written differently: null for the
  // first, [] for the second.
  WVMInstanceCreate c;
  c.ServerName = "web-1";
  c.ImageID = "img-7";
  c.Memory = 4;
  c.Processors = 0.5;
  c.ProcType = "shared";
  c.NetworkIDs = TextList{"net-a", "net-b"};
  c.VolumeIDs = TextList{};
  c.SysType = "m514";
  return c;
}

TEST(WVMInstanceCreateTest, MinimalBodyByteForByte) {
  // Unset optional texts such as the key pair name are left out altogether, but the unset networks
  // list still appears as null.
  EXPECT_EQ(Json(MinimalCreate()),
            R"({"imageID":"img-7","memory":4,"networkIDs":["net-a","net-b"],"networks":null,)"
            R"("procType":"shared","processors":0.5,"serverName":"web-1","sysType":"m514",)"
            R"("volumeIDs":[]})");
  EXPECT_EQ(Check(MinimalCreate()), "valid");
}

TEST(WVMInstanceCreateTest, BodyWithEveryFlag) {
  WVMInstanceCreate c = MinimalCreate();
  c.KeyPairName = "my-key";
  c.StorageType = "tier1";
  c.ReplicantAffinityPolicy = "anti-affinity";
  c.Replicants = 3;
  c.ReplicantNamingScheme = "suffix";
  // This replaces the empty list from MinimalCreate, so volumeIDs changes from [] to one entry
  // while networks stays null.
  c.VolumeIDs = TextList{"vol-1"};
  c.SysType = "m716";
  EXPECT_EQ(Json(c), R"({"imageID":"img-7","keyPairName":"my-key","memory":4,)"
                     R"("networkIDs":["net-a","net-b"],"networks":null,"procType":"shared",)"
                     R"("processors":0.5,"replicantAffinityPolicy":"anti-affinity",)"
                     R"("replicantNamingScheme":"suffix","replicants":3,"serverName":"web-1",)"
                     R"("storageType":"tier1","sysType":"m716","volumeIDs":["vol-1"]})");
}

TEST(WVMInstanceCreateTest, ReplicantAffinityPolicySetToEmptyText) {
  WVMInstanceCreate c = MinimalCreate();
  // Set to empty text, the policy is both sent and checked, and it fails; after the reset below it
  // is neither written nor checked.
  c.ReplicantAffinityPolicy = "";
  EXPECT_NE(Json(c).find(R"("replicantAffinityPolicy":"")"), std::string::npos);
  EXPECT_EQ(Check(c),
            "validation failure list:\n"
            "replicantAffinityPolicy in body should be one of [affinity anti-affinity none]");
  c.ReplicantAffinityPolicy.reset();
  EXPECT_EQ(Json(c).find("replicantAffinityPolicy"), std::string::npos);
  EXPECT_EQ(Check(c), "valid");
}

TEST(WVMInstanceCreateTest, ChecksInTableOrder) {
  WVMInstanceCreate c;
  c.ProcType = "Dedicated";
  c.SysType = "m718";  // plain text here, never checked
  // The network has its first member but no network ID, which gives a failure one level down.
  c.Networks = RecordList<WVMInstanceAddNetwork>{WVMInstanceAddNetwork{"10.0.0.1", std::nullopt}};
  c.ReplicantNamingScheme = "middle";
  // The nested list, with its own header, stands where networks comes in the order, between memory
  // and procType. Missing network IDs and volume IDs are not reported for a create body.
  EXPECT_EQ(Check(c),
            "validation failure list:\n"
            "imageID in body is required\n"
            "memory in body is required\n"
            "validation failure list:\n"
            "networkID in body is required\n"
            "procType in body should be one of [dedicated shared]\n"
            "processors in body is required\n"
            "replicantNamingScheme in body should be one of [prefix suffix]\n"
            "serverName in body is required");
}

TEST(WVMInstanceTest, ElevenRequiredFailuresInTableOrder) {
  // An instance with nothing set fails on each required member at once, as validation goes on
  // after the first failure.
  base::Error e = Validate(WVMInstance{});
  ASSERT_TRUE(e);
  const auto* list = e.As<FailureList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->code(), 422);
  std::vector<std::string> names;
  for (const base::Error& f : list->failures()) {
    const auto* one = f.As<ValidationFailure>();
    // Each entry must be a single failure, not a nested list, before its code and name can be
    // read.
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->code(), 602);
    EXPECT_EQ(one->in(), "body");
    names.push_back(one->name());
  }
  // wvmInstanceID stands between processors and serverName, so this order is not alphabetical; the
  // written JSON places it the same way.
  EXPECT_EQ(names, (std::vector<std::string>{"diskSize", "imageID", "memory", "networkIDs",
                                             "procType", "processors", "wvmInstanceID",
                                             "serverName", "status", "storageType", "volumeIDs"}));
  EXPECT_EQ(e.Text(),
            "validation failure list:\ndiskSize in body is required\nimageID in body is required\n"
            "memory in body is required\nnetworkIDs in body is required\n"
            "procType in body is required\nprocessors in body is required\n"
            "wvmInstanceID in body is required\nserverName in body is required\n"
            "status in body is required\nstorageType in body is required\n"
            "volumeIDs in body is required");
  // Validating twice gives the same result.
  EXPECT_EQ(Validate(WVMInstance{}).Text(), e.Text());
}

// Besides ordinary values, the reply holds cases that a round trip changes: a zero progress, empty
// details and reason, a zero user count, a date with an offset and half a second, and a member the
// record does not know. It has no networks member.
constexpr const char* kInstanceReply = R"({
  "wvmInstanceID": "3f1c", "serverName": "web-1", "imageID": "img-7",
  "processors": 0.25, "memory": 2, "diskSize": 20, "procType": "shared",
  "status": "ACTIVE", "storageType": "tier3", "progress": 0,
  "networkIDs": ["net-a"], "volumeIDs": [],
  "creationDate": "2019-05-01T12:00:00Z", "updatedDate": "2019-05-02T08:15:30.5+02:00",
  "addresses": [{"ip": "10.1.2.3", "macAddress": "fa:16:3e:00:00:01", "networkName": "priv",
                 "type": "fixed", "version": 4, "externalIP": "169.1.2.3"}],
  "fault": {"code": 500, "message": "No valid host", "details": "", "created": "2019-05-01T12:05:00Z"},
  "health": {"lastUpdate": "2019-05-01 12:06", "reason": "", "status": "OK"},
  "sysType": "m514", "migratable": false,
  "softwareLicenses": {"orvosKVT": false, "orvosYFXUsers": 0},
  "somethingNew": {"ignored": true}
})";

TEST(WVMInstanceTest, ReplyReadAndWrittenBack) {
  WVMInstance in = Read<WVMInstance>(kInstanceReply);
  EXPECT_EQ(in.ServerName, "web-1");
  EXPECT_EQ(in.Processors, 0.25);
  // Fault is optional, so its presence is asserted before the lines below reach into it.
  ASSERT_TRUE(in.Fault);
  EXPECT_EQ(in.Fault->Code, 500);
  EXPECT_EQ(in.Health->LastUpdate, "2019-05-01 12:06");
  EXPECT_EQ(in.Addresses->at(0)->ExternalIP, "169.1.2.3");
  EXPECT_EQ(in.SysType.value, "m514");
  // Zero progress, empty details, empty reason and the zero user count are dropped, and so is the
  // unknown member. The false orvosKVT stays, since that flag was given. Networks, missing from
  // the reply, appears as null. The second date keeps its +02:00 offset, and its .5 becomes .500.
  // The health date is plain text and comes back unchanged.
  EXPECT_EQ(
      Json(in),
      R"({"addresses":[{"externalIP":"169.1.2.3","ip":"10.1.2.3",)"
      R"("macAddress":"fa:16:3e:00:00:01","networkName":"priv","type":"fixed","version":4}],)"
      R"("creationDate":"2019-05-01T12:00:00.000Z","diskSize":20,)"
      R"("fault":{"code":500,"created":"2019-05-01T12:05:00.000Z","message":"No valid host"},)"
      R"("health":{"lastUpdate":"2019-05-01 12:06","status":"OK"},"imageID":"img-7",)"
      R"("memory":2,"migratable":false,"networkIDs":["net-a"],"networks":null,)"
      R"("procType":"shared","processors":0.25,"wvmInstanceID":"3f1c","serverName":"web-1",)"
      R"("softwareLicenses":{"orvosKVT":false},"status":"ACTIVE","storageType":"tier3",)"
      R"("sysType":"m514","updatedDate":"2019-05-02T08:15:30.500+02:00","volumeIDs":[]})");
  EXPECT_EQ(Check(in), "valid");
}

TEST(WVMInstanceTest, MissingMembersAsJsonShowsThem) {
  WVMInstance in = Read<WVMInstance>(R"({"serverName":"x"})");
  const std::string json = Json(in);
  // A date missing from the input is written as the first day of year 1, not left out or written
  // as null.
  EXPECT_NE(json.find(R"("creationDate":"0001-01-01T00:00:00.000Z")"), std::string::npos);
  EXPECT_NE(json.find(R"("addresses":null)"), std::string::npos);
  // Fault and health, by contrast, vanish when missing, while a missing list or required number is
  // written as null.
  EXPECT_EQ(json.find("fault"), std::string::npos);
  EXPECT_EQ(json.find("health"), std::string::npos);
  EXPECT_NE(json.find(R"("diskSize":null)"), std::string::npos);
}

TEST(WVMInstanceTest, SysTypeChecks) {
  WVMInstance in = Read<WVMInstance>(kInstanceReply);
  in.SysType.value = "m718";
  // The header appears once: the system type's failure joins the instance's list directly and
  // takes the member's name.
  EXPECT_EQ(Check(in),
            "validation failure list:\nsysType in body should be one of [m514 m716 unknown]");
  const base::Error e = Validate(in);
  const auto* failure = e.As<FailureList>()->failures()[0].As<ValidationFailure>();
  EXPECT_EQ(failure->name(), "sysType");
  EXPECT_EQ(failure->code(), 606);
  EXPECT_EQ(failure->value(), "m718");
  EXPECT_EQ(failure->values(), (std::vector<std::string>{"m514", "m716", "unknown"}));
  // Alone, the text type's failure has no name.
  EXPECT_EQ(Check(WVMInstanceSysType{"m718"}), " in body should be one of [m514 m716 unknown]");
  EXPECT_EQ(Check(WVMInstanceSysType{"unknown"}), "valid");
  // Empty text fails when the type is checked by itself, yet inside an instance, as shown next, it
  // counts as not given: it is neither checked nor written.
  EXPECT_EQ(Check(WVMInstanceSysType{""}), " in body should be one of [m514 m716 unknown]");
  in.SysType.value = "";
  EXPECT_EQ(Check(in), "valid");
  EXPECT_EQ(Json(in).find("sysType"), std::string::npos);
}

TEST(WVMInstanceTest, FaultDateOutsideFourDigitYearsFails) {
  WVMInstance in = Read<WVMInstance>(kInstanceReply);
  // Year 10000 needs five digits, which the date-time format does not accept. The fault's own list
  // is nested in the instance's, hence two headers.
  in.Fault->Created = base::DateTime::FromCivil(10000, 1, 1, 0, 0, 0);
  EXPECT_EQ(Check(in),
            "validation failure list:\nvalidation failure list:\n"
            "created in body must be of type date-time: \"10000-01-01T00:00:00.000Z\"");
}

TEST(WVMInstancesTest, ListingReadAndWrittenBack) {
  constexpr const char* kReply = R"({"wvmInstances":[
    {"wvmInstanceID":"a1","serverName":"one","href":"/wcloud/v1/x/a1","imageID":"i","status":"ACTIVE",
     "creationDate":"2019-05-01T12:00:00.000Z","updatedDate":"2019-05-01T12:00:00.000Z",
     "networks":[{"ip":"10.0.0.5"}],"addresses":[]},
    null,
    {"wvmInstanceID":"b2","serverName":"two","href":"/wcloud/v1/x/b2","imageID":"i","status":"BUILD",
     "sysType":"m716"}]})";
  WVMInstances list = Read<WVMInstances>(kReply);
  ASSERT_TRUE(list.WvmInstances);
  ASSERT_EQ(list.WvmInstances->size(), 3u);
  // A null in the array keeps its place as an empty element, so b2 is still at index 2.
  EXPECT_FALSE((*list.WvmInstances)[1]);
  EXPECT_EQ((*list.WvmInstances)[2]->Href, "/wcloud/v1/x/b2");
  // The null element is written back as null. The last instance had no dates, networks or
  // addresses, so it gets year 1 dates and null lists; the first keeps its empty addresses as [].
  EXPECT_EQ(Json(list),
            R"({"wvmInstances":[{"addresses":[],"creationDate":"2019-05-01T12:00:00.000Z",)"
            R"("href":"/wcloud/v1/x/a1","imageID":"i","networks":[{"ip":"10.0.0.5"}],)"
            R"("wvmInstanceID":"a1","serverName":"one","status":"ACTIVE",)"
            R"("updatedDate":"2019-05-01T12:00:00.000Z"},null,{"addresses":null,)"
            R"("creationDate":"0001-01-01T00:00:00.000Z","href":"/wcloud/v1/x/b2","imageID":"i",)"
            R"("networks":null,"wvmInstanceID":"b2","serverName":"two","status":"BUILD",)"
            R"("sysType":"m716","updatedDate":"0001-01-01T00:00:00.000Z"}]})");
  // Neither the null element nor the missing dates and lists of the last instance count as
  // failures.
  EXPECT_EQ(Check(list), "valid");
  EXPECT_EQ(Check(Read<WVMInstances>(R"({"wvmInstances":[]})")), "valid");
  EXPECT_EQ(Check(Read<WVMInstances>("{}")),
            "validation failure list:\nwvmInstances in body is required");
}

TEST(WVMInstanceListTest, ArrayOfInstances) {
  WVMInstanceList list = Read<WVMInstanceList>("[]");
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Check(list), "valid");
  // The null in front moves the instance to index 1, which the steps below rely on.
  list = Read<WVMInstanceList>(std::string("[null,") + kInstanceReply + "]");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[0]);
  EXPECT_EQ(Check(list), "valid");
  list.push_back(WVMInstance{});
  // Two elements now fail: this one for its status alone, and the empty one after it for all its
  // required members. Only the first one's failure may come back.
  list[1]->Status.reset();
  // The first failing element's failure list is the result, not wrapped.
  EXPECT_EQ(Check(list), "validation failure list:\nstatus in body is required");
  EXPECT_EQ(Json(WVMInstanceList{std::nullopt}), "[null]");
  // The message names the list type, because an object was given where an array is expected.
  EXPECT_EQ(ReadFailure<WVMInstanceList>("{}"),
            "json: cannot unmarshal object into Go value of type []WVMInstance");
}

TEST(WVMInstanceRequestsTest, UpdateActionCaptureAndSmallBodies) {
  WVMInstanceUpdate u;
  // Nothing is required in an update, so an empty body is valid to write; only members that were
  // set are sent.
  EXPECT_EQ(Json(u), "{}");
  u.ServerName = "renamed";
  u.Memory = 8;
  EXPECT_EQ(Json(u), R"({"memory":8,"serverName":"renamed"})");
  EXPECT_EQ(Check(u), "valid");
  u.ProcType = "Dedicated";
  EXPECT_EQ(Check(u),
            "validation failure list:\nprocType in body should be one of [dedicated shared]");

  WVMInstanceAction a;
  // A required member that is unset is written as null, whereas the optional members of the update
  // above are left out.
  EXPECT_EQ(Json(a), R"({"action":null})");
  EXPECT_EQ(Check(a), "validation failure list:\naction in body is required");
  // A plain "reboot" is not allowed; the choice between hard and soft must be spelled out.
  a.Action = "reboot";
  EXPECT_EQ(Check(a),
            "validation failure list:\naction in body should be one of "
            "[start stop hard-reboot soft-reboot]");
  a.Action = "soft-reboot";
  EXPECT_EQ(Json(a), R"({"action":"soft-reboot"})");
  EXPECT_EQ(Check(a), "valid");

  WVMInstanceCapture cap;
  cap.CaptureDestination = "image-catalog";
  cap.CaptureName = "snap";
  // The empty volume list is written as [], as in a create body.
  cap.CaptureVolumeIDs = TextList{};
  EXPECT_EQ(Json(cap),
            R"({"captureDestination":"image-catalog","captureName":"snap","captureVolumeIDs":[]})");
  EXPECT_EQ(Check(cap), "valid");
  cap.CaptureDestination = "both";
  cap.CloudStorageAccessKey = "ak";
  cap.CloudStorageSecretKey = "sk";
  // The region is the one value here outside its list, so the check reports it alone; the keys and
  // the image path pass as plain text.
  cap.CloudStorageRegion = "eu-de";
  cap.CloudStorageImagePath = "bucket/x";
  EXPECT_EQ(Json(cap), R"({"captureDestination":"both","captureName":"snap","captureVolumeIDs":[],)"
                       R"("cloudStorageAccessKey":"ak","cloudStorageImagePath":"bucket/x",)"
                       R"("cloudStorageRegion":"eu-de","cloudStorageSecretKey":"sk"})");
  EXPECT_EQ(Check(cap),
            "validation failure list:\ncloudStorageRegion in body should be one of "
            "[us-east us-south]");

  EXPECT_EQ(Read<WVMInstanceConsole>(R"({"consoleURL":"https://c/x?a=1&b=2"})").ConsoleURL,
            "https://c/x?a=1&b=2");
  EXPECT_EQ(Json(Read<WVMInstanceConsole>(R"({"consoleURL":"https://c/x?a=1&b=2"})")),
            R"({"consoleURL":"https://c/x?a=1\u0026b=2"})");
  EXPECT_EQ(Check(WVMInstanceConsole{}),
            "validation failure list:\nconsoleURL in body is required");

  WVMInstanceVolumeUpdate v;
  EXPECT_EQ(Json(v), R"({"deleteOnTermination":null})");
  EXPECT_EQ(Check(v), "validation failure list:\ndeleteOnTermination in body is required");
  // False is a proper answer to a required flag; only an unset one, written as null, fails.
  v.DeleteOnTermination = false;
  EXPECT_EQ(Json(v), R"({"deleteOnTermination":false})");
  EXPECT_EQ(Check(v), "valid");

  EXPECT_EQ(Json(WVMInstanceRemoveNetwork{}), "{}");
  // The first member is empty text and is left out; only the network ID is written.
  EXPECT_EQ(Json(WVMInstanceAddNetwork{"", "n"}), R"({"networkID":"n"})");
  EXPECT_EQ(Check(Read<WVMInstanceNetworks>(R"({"networks":[{"type":"x"}]})")), "valid");
  EXPECT_EQ(Check(Read<WVMInstanceNetworks>("{}")),
            "validation failure list:\nnetworks in body is required");
}

TEST(WVMInstanceRequestsTest, UpdateResponseRead) {
  WVMInstanceUpdateResponse r = Read<WVMInstanceUpdateResponse>(
      R"({"serverName":"n","processors":2,"procType":"dedicated","memory":16,"statusUrl":"/s"})");
  // The JSON name is statusUrl, spelled differently from the member StatusURL.
  EXPECT_EQ(r.StatusURL, "/s");
  EXPECT_EQ(
      Json(r),
      R"({"memory":16,"procType":"dedicated","processors":2,"serverName":"n","statusUrl":"/s"})");
  EXPECT_EQ(Check(r), "valid");
}

TEST(SoftwareLicensesTest, FlagsWrittenWhenSetAndUsersAsInteger) {
  SoftwareLicenses s;
  EXPECT_EQ(Json(s), "{}");
  // The flag is written although false because it was set; those never touched are left out.
  s.OrvosLMW = false;
  s.OrvosYFX = true;
  s.OrvosYFXUsers = 12;
  EXPECT_EQ(Json(s), R"({"orvosLMW":false,"orvosYFX":true,"orvosYFXUsers":12})");
  // The user count is a whole number, so 1.5 is refused, not rounded, and the message names the
  // record, the member and the expected type.
  EXPECT_EQ(ReadFailure<SoftwareLicenses>(R"({"orvosYFXUsers":1.5})"),
            "json: cannot unmarshal number 1.5 into Go struct field SoftwareLicenses.orvosYFXUsers "
            "of type int64");
}

}  // namespace
}  // namespace models
