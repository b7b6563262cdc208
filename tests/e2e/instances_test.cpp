// The server-instance commands run by the built program in its local mode,
// against the fake service on 127.0.0.1:8080.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_service_samples.hpp"
#include "support/service_commands.hpp"

namespace {

using testing_support::ErrorReply;
using testing_support::Failed;
using testing_support::JsonReply;
using testing_support::ProgramResult;
using testing_support::Progress;
using testing_support::ServiceRequest;

using testing_support::kSampleInstances;
// Joins a suffix, leading slash included, to the sample instances path: InstancesAt("/i-1/action")
// is the address of an action on i-1.
std::string InstancesAt(std::string_view rest) { return kSampleInstances + std::string(rest); }

// A full instance with a few deliberate gaps: no updatedDate, an empty volume list, no external
// address in the second entry, a fault code of 0 and empty texts in fault and health. Each gap has
// its own form in kInstanceTable.
constexpr char kInstance[] = R"({"wvmInstanceID": "i-1", "serverName": "web-1",
  "processors": 0.25, "memory": 4, "procType": "shared", "networkIDs": ["net-a", "net-b"],
  "volumeIDs": [], "diskSize": 20, "storageType": "tier3", "imageID": "img-1",
  "status": "ACTIVE", "progress": 12.5, "creationDate": "2026-03-02T09:15:00.120Z",
  "addresses": [
    {"ip": "10.0.0.5", "externalIP": "203.0.113.5", "macAddress": "fa:16:3e:00:00:01"},
    {"ip": "10.0.1.5", "macAddress": "fa:16:3e:00:00:02"}],
  "fault": {"code": 0, "created": "2026-03-02T09:20:00+02:00", "message": "disk slow",
            "details": ""},
  "health": {"lastUpdate": "2026-03-02T09:21:37Z", "reason": "", "status": "WARNING"}})";

// An absent date is shown as the zero date 0001-01-01, an empty list as a dash, and an empty text
// inside fault or health as an empty cell. There is one Address row for each address, without the
// external part when it is missing. Dates are brought to three decimals except the health update,
// which keeps the form of the reply.
constexpr char kInstanceTable[] =
    "                        \n"
    "ID                   i-1   \n"
    "Name                 web-1   \n"
    "CPU Cores            0.25   \n"
    "Memory               4   \n"
    "Processor Type       shared   \n"
    "Networks             net-a, net-b   \n"
    "Disk Size            20   \n"
    "Volumes              -   \n"
    "Storage Type         tier3   \n"
    "Image                img-1   \n"
    "Created              2026-03-02T09:15:00.120Z   \n"
    "Last Updated         0001-01-01T00:00:00.000Z   \n"
    "Status               ACTIVE   \n"
    "Progress             12.5   \n"
    "Address              Internal Address: 10.0.0.5, External Address: 203.0.113.5, Mac "
    "Address: fa:16:3e:00:00:01   \n"
    "Address              Internal Address: 10.0.1.5, Mac Address: fa:16:3e:00:00:02   \n"
    "Fault Code           0   \n"
    "Fault Date           2026-03-02T09:20:00.000+02:00   \n"
    "Fault Message        disk slow   \n"
    "Fault Details           \n"
    "Last Health Update   2026-03-02T09:21:37Z   \n"
    "Health Reason           \n"
    "Health Status        WARNING   \n";

// A short instance: no addresses, fault or health.
std::string Brief(std::string_view id, std::string_view name) {
  // The identifier and name are pasted into the JSON unescaped, so callers must pass text without
  // quotes or backslashes. The disk size, storage type, volumes and progress are left out on
  // purpose.
  return R"({"wvmInstanceID": ")" + std::string(id) + R"(", "serverName": ")" + std::string(name) +
         R"(", "processors": 1, "memory": 2, "procType": "dedicated", "networkIDs": ["n-1"],
             "imageID": "img-1", "status": "BUILD", "creationDate": "2026-05-01T10:00:00Z",
             "updatedDate": "2026-05-01T10:00:01Z"})";
}

// The table that belongs to Brief with the same arguments. Absent disk size, volumes and storage
// type become dashes, but absent progress is 0. The padding depends on the headings alone, so
// identifiers and names of any length fit in here.
std::string BriefTable(std::string_view id, std::string_view name) {
  return "                    \n"
         "ID               " +
         std::string(id) +
         "   \n"
         "Name             " +
         std::string(name) +
         "   \n"
         "CPU Cores        1   \n"
         "Memory           2   \n"
         "Processor Type   dedicated   \n"
         "Networks         n-1   \n"
         "Disk Size        -   \n"
         "Volumes          -   \n"
         "Storage Type     -   \n"
         "Image            img-1   \n"
         "Created          2026-05-01T10:00:00.000Z   \n"
         "Last Updated     2026-05-01T10:00:01.000Z   \n"
         "Status           BUILD   \n"
         "Progress         0   \n";
}

// Fixture for the instance commands. A test registers replies on service_, runs the program, and
// compares output, status and the recorded requests. The requests of all runs in a test add up,
// which is why later checks read the last one.
class InstanceCommandsTest : public testing_support::ServiceCommandsTest {
 protected:
  // The complete standard output must match, trailing spaces included. Runs that warn on standard
  // error need other checks.
  void ExpectSuccess(const ProgramResult& run, const std::string& out) {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }

  // Takes no text for standard error because these failures are reported on standard output alone.
  // The flag parse error further down is the exception and is checked by hand.
  void ExpectFailure(const ProgramResult& run, const std::string& out) {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
  }
};

// --- instances ------------------------------------------------------------

constexpr char kTwoInstanceReferences[] = R"({"wvmInstances": [
  {"wvmInstanceID": "i-1", "serverName": "web-1", "href": "/h/i-1"},
  {"wvmInstanceID": "i-2"}]})";

TEST_F(InstanceCommandsTest, InstancesListsTheReferencesWithDashesForWhatIsAbsent) {
  // The second reference has neither name nor href, so its row shows a dash in both columns.
  service_.Expect("GET", kSampleInstances, JsonReply(200, kTwoInstanceReferences));
  ExpectSuccess(Run({"instances"}), Progress("Listing instances") +
                                        "ID    Name    Path   \n"
                                        "i-1   web-1   /h/i-1   \n"
                                        "i-2   -       -   \n");
  const ServiceRequest request = OnlyRequest();
  EXPECT_EQ(request.body, "");
}

TEST_F(InstanceCommandsTest, InstancesJsonIsTheWholeReplyUnderItsOneKeyPayload) {
  service_.Expect("GET", kSampleInstances,
                  JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "i-1",
                                      "serverName": "a<b&c", "href": "/h/i-1"}]})"));
  const ProgramResult run = Run({"instances", "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // rfind with position 0 can match only at the start, so a result of 0 means that the output
  // begins with this text. It also proves that no progress line comes before the JSON.
  EXPECT_EQ(run.out.rfind("{\n    \"Payload\": {\n        \"wvmInstances\": [\n            {\n", 0),
            0u)
      << run.out;
  EXPECT_THAT(run.out,
              ::testing::HasSubstr("                \"serverName\": \"a\\u003cb\\u0026c\",\n"));
  EXPECT_THAT(run.out, ::testing::EndsWith("\n        ]\n    }\n}\n"));
}

TEST_F(InstanceCommandsTest, InstancesLongWarnsForTheInstanceItCannotFetchAndShowsTheOthers) {
  // The instance that cannot be fetched is the middle one, which shows that the loop goes on after
  // a failure and keeps the order of the listing.
  service_.Expect("GET", kSampleInstances, JsonReply(200, R"({"wvmInstances": [
      {"wvmInstanceID": "i-1"}, {"wvmInstanceID": "i-2"}, {"wvmInstanceID": "i-3"}]})"));
  service_.Expect("GET", InstancesAt("/i-1"), JsonReply(200, kInstance))
      .Expect("GET", InstancesAt("/i-2"), ErrorReply(500, "boom"))
      .Expect("GET", InstancesAt("/i-3"), JsonReply(200, Brief("i-3", "db-1")));
  // The warning stands on standard output between the progress line and the table, and the run
  // still succeeds. The Fault column shows the fault's code: 0 for i-1, whose reply has a fault,
  // and a dash for i-3, which has none.
  ExpectSuccess(
      Run({"instances", "--long"}),
      Progress("Listing instances") +
          "Unable to fetch details for instance i-2\n"
          "ID    Name    CPU Cores   Memory   Processor Type   Networks       Volumes   Image   "
          "Status   Fault   \n"
          "i-1   web-1   0.25        4        shared           net-a, net-b   -         img-1   "
          "ACTIVE   0   \n"
          "i-3   db-1    1           2        dedicated        n-1            -         img-1   "
          "BUILD    -   \n");
  // One request for the listing and three for the details; the one that failed is not repeated.
  EXPECT_EQ(service_.requests().size(), 4u);
}

TEST_F(InstanceCommandsTest, InstancesLongJsonIsAnArrayOfTheFetchedInstancesOnly) {
  service_.Expect("GET", kSampleInstances, JsonReply(200, R"({"wvmInstances": [
      {"wvmInstanceID": "i-1"}, {"wvmInstanceID": "i-2"}]})"));
  service_.Expect("GET", InstancesAt("/i-1"), ErrorReply(400, "no"))
      .Expect("GET", InstancesAt("/i-2"), ErrorReply(404, "gone"));
  // With --json the warnings go to standard error, in listing order, so that standard output
  // remains valid JSON. If no instance can be fetched, the array is empty.
  Expect(Run({"instances", "--long", "--json"}), "[]\n",
         "Unable to fetch details for instance i-1\n"
         "Unable to fetch details for instance i-2\n");

  service_.Expect("GET", kSampleInstances, JsonReply(200, R"({"wvmInstances": [
      {"wvmInstanceID": "i-1"}, {"wvmInstanceID": "i-2"}]})"));
  service_.Expect("GET", InstancesAt("/i-1"), ErrorReply(500, "no"))
      .Expect("GET", InstancesAt("/i-2"), JsonReply(200, R"({"wvmInstanceID": "i-2"})"));
  // One failure and one success: the array holds i-2 alone, and i-1 is found only in the warning.
  const ProgramResult run = Run({"instances", "--long", "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Unable to fetch details for instance i-1\n");
  // The array opens the output and its elements are indented by four spaces, which puts their keys
  // at eight, as the next check expects.
  EXPECT_EQ(run.out.rfind("[\n    {\n", 0), 0u) << run.out;
  EXPECT_THAT(run.out, ::testing::HasSubstr("        \"wvmInstanceID\": \"i-2\",\n"));
  EXPECT_THAT(run.out, ::testing::EndsWith("\n    }\n]\n"));
}

// --- instance -------------------------------------------------------------

TEST_F(InstanceCommandsTest, InstanceShowsAddressFaultAndHealthRowsAndTheZeroDate) {
  // The argument is put into the path as typed, so the server name works here; the ID row shows
  // i-1 from the reply.
  service_.Expect("GET", InstancesAt("/web-1"), JsonReply(200, kInstance));
  ExpectSuccess(Run({"instance", "web-1"}), Progress("Getting instance web-1") + kInstanceTable);
  EXPECT_EQ(OnlyRequest().target, InstancesAt("/web-1"));
}

TEST_F(InstanceCommandsTest, InstanceJsonPrintsThePayloadAloneAndFailuresStillShow) {
  // Only the outline of the document is checked: it starts with the object itself, without the
  // "Payload" wrapper of the listing, and the identifier is a key at the top level.
  service_.Expect("GET", InstancesAt("/i-3"), JsonReply(200, R"({"wvmInstanceID": "i-3"})"));
  const ProgramResult run = Run({"instance", "i-3", "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("{\n    \"", 0), 0u) << run.out;
  EXPECT_THAT(run.out, ::testing::HasSubstr("\n    \"wvmInstanceID\": \"i-3\",\n"));
  EXPECT_THAT(run.out, ::testing::EndsWith("\n}\n"));

  service_.Expect("GET", InstancesAt("/i-4"), ErrorReply(404, "no such instance"));
  // With --json a failure is still plain text on standard output, and just the progress line is
  // left out.
  ExpectFailure(Run({"instance", "i-4", "--json"}),
                Failed("[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/"
                       "{wvm_instance_id}][404] wcloudWvminstancesGetNotFound  &{Code:404 "
                       "Description:d Error:e Message:no such instance}"));
}

// Only a reply of status 401 asks the user to log in again; a "401" in an
// id, a quota or a message is shown as the service wrote it.
TEST_F(InstanceCommandsTest, OnlyA401ReplyAsksTheUserToLogInAgain) {
  // The route is shown with its placeholders and not with the identifier of the request, so one
  // text serves for both instances below.
  const std::string operation =
      "[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}]";
  // The first case has the digits 401 inside the identifier and its message, the second inside the
  // message alone, and the third as the status. Just the third may give the request to log in. A
  // search for "401" in the error text would get the first two wrong.
  const struct {
    const char* id;
    testing_support::ServiceReply reply;
    std::string message;
  } cases[] = {
      {"inst-4010", ErrorReply(404, "instance inst-4010 not found"),
       operation + "[404] wcloudWvminstancesGetNotFound  &{Code:404 Description:d Error:e "
                   "Message:instance inst-4010 not found}"},
      {"web-1", ErrorReply(500, "quota of 401 cores reached"),
       operation +
           "[500] wcloudWvminstancesGetInternalServerError  &{Code:500 Description:d Error:e "
           "Message:quota of 401 cores reached}"},
      {"inst-4010", ErrorReply(401, "token expired"),
       "Failed to authenticate to Velto Cloud Wexor Infrastructure Service. Please try logging "
       "into the CLI again."},
  };
  for (const auto& c : cases) {
    // The first and third cases use the same path with different replies, so each reply is
    // registered right before its own run.
    service_.Expect("GET", InstancesAt("/") + c.id, c.reply);
    ExpectFailure(Run({"instance", c.id}),
                  Progress("Getting instance " + std::string(c.id)) + Failed(c.message));
  }
}

TEST_F(InstanceCommandsTest, InstanceInTheHostLocaleTranslatesHeadingsAndMessages) {
  // The program reads its session from the configuration directory, so the locale must be written
  // there before the run. ASSERT stops the test if that fails, since an English run would say
  // nothing about translation.
  session_.locale = "de_DE";
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  service_.Expect("GET", InstancesAt("/i-7"), JsonReply(200, Brief("i-7", "web-2")));
  // Values from the service, such as "dedicated" and BUILD, stay as they are; headings and
  // messages are translated. Columns line up by characters, so "Plattengröße" counts as 12
  // although it takes 14 bytes in UTF-8.
  ExpectSuccess(Run({"instance", "i-7"}),
                "Instanz i-7 wird unter dem Konto Sample Account als Benutzer user@example.com "
                "abgerufen...\n"
                "                          \n"
                "ID                     i-7   \n"
                "Name                   web-2   \n"
                "CPU-Kerne              1   \n"
                "Hauptspeicher          2   \n"
                "Prozessortyp           dedicated   \n"
                "Netze                  n-1   \n"
                "Plattengröße           -   \n"
                "Datenträger            -   \n"
                "Speichertyp            -   \n"
                "Image                  img-1   \n"
                "Erstellt               2026-05-01T10:00:00.000Z   \n"
                "Zuletzt aktualisiert   2026-05-01T10:00:01.000Z   \n"
                "Status                 BUILD   \n"
                "Fortschritt            0   \n");
  // The missing argument is found before any request, so no reply is registered. The heading that
  // is FAILED in English is translated as well.
  ExpectFailure(Run({"instance"}), "FEHLGESCHLAGEN\nInstanz-ID ist erforderlich\n\n");
  // No catalogue holds this one: it stays English.
  ExpectFailure(Run({"instance-owner"}), "FEHLGESCHLAGEN\nINSTANCE_ID is required\n\n");
}

// --- instance-create ------------------------------------------------------

const std::vector<std::string> kCreate = {
    "instance-create", "web-2",         "--image",      "img-1", "--memory",         "4",
    "--networks",      "net-a   net-b", "--processors", "0.5",   "--processor-type", "shared"};

// Returns a complete, valid command line with the extra arguments at its end. It works on a copy,
// so kCreate stays the same for every test.
std::vector<std::string> Create(std::vector<std::string> more = {}) {
  std::vector<std::string> args = kCreate;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(InstanceCommandsTest, InstanceCreateSendsTheBodyAndShowsEachCreatedInstance) {
  // The service answers with an array, since one request can create several instances.
  service_.Expect(
      "POST", kSampleInstances,
      JsonReply(201, "[" + Brief("i-7", "web-2-1") + "," + Brief("i-8", "web-2-2") + "]"));
  // The sentence is repeated for each instance and uses the name as typed, web-2, while each table
  // shows the name from the reply, such as web-2-1.
  ExpectSuccess(Run(Create()), Progress("Creating instance web-2") + "Instance web-2 created.\n" +
                                   BriefTable("i-7", "web-2-1") + "Instance web-2 created.\n" +
                                   BriefTable("i-8", "web-2-2"));
  const ServiceRequest request = OnlyRequest();
  EXPECT_EQ(request.Header("Content-Type"), "application/json");
  // The three spaces in "net-a   net-b" count as one separator, so no empty network appears.
  // Without flags for them, the body still has networks as null, volumeIDs as an empty list and
  // sysType as "m514"; the key pair, storage type and replicant fields are left out.
  EXPECT_EQ(request.body,
            R"({"imageID":"img-1","memory":4,"networkIDs":["net-a","net-b"],"networks":null,)"
            R"("procType":"shared","processors":0.5,"serverName":"web-2","sysType":"m514",)"
            R"("volumeIDs":[]})"
            "\n");
}

TEST_F(InstanceCommandsTest, InstanceCreateSendsTheOptionalFieldsThatAreGiven) {
  // An empty array is a valid reply: the run succeeds and prints nothing after the progress line.
  service_.Expect("POST", kSampleInstances, JsonReply(201, "[]"));
  // The blanks around " vol-1 vol-2 " must be dropped, leaving exactly two identifiers. The given
  // system type takes the place of "m514".
  ExpectSuccess(
      Run(Create({"--volumes", " vol-1 vol-2 ", "--key-name", "k1", "--sys-type", "m716",
                  "--storage-type", "tier1", "--replicants", "2", "--replicant-scheme", "suffix"})),
      Progress("Creating instance web-2"));
  EXPECT_EQ(OnlyRequest().body,
            R"({"imageID":"img-1","keyPairName":"k1","memory":4,"networkIDs":["net-a","net-b"],)"
            R"("networks":null,"procType":"shared","processors":0.5,)"
            R"("replicantNamingScheme":"suffix","replicants":2,"serverName":"web-2",)"
            R"("storageType":"tier1","sysType":"m716","volumeIDs":["vol-1","vol-2"]})"
            "\n");

  service_.Expect("POST", kSampleInstances, JsonReply(201, "[]"));
  // The outcome of this run is ignored; it is made for its request body, which adds the affinity
  // policy.
  Run(Create({"--replicants", "3", "--replicant-scheme", "prefix", "--replicant-affinity-policy",
              "anti-affinity"}));
  // Keys are sent in alphabetical order, so the three replicant fields are neighbours and one
  // piece of text covers them all.
  EXPECT_THAT(service_.requests().back().body,
              ::testing::HasSubstr(R"("replicantAffinityPolicy":"anti-affinity",)"
                                   R"("replicantNamingScheme":"prefix","replicants":3,)"));
}

TEST_F(InstanceCommandsTest, InstanceCreateNamesTheReplyStatusWithTheNameAsTyped) {
  // Status 200 means that the instance was there before. The sentence takes the creation date from
  // the reply but the name from the command line: web-2, although the service returned "other".
  service_.Expect("POST", kSampleInstances, JsonReply(200, "[" + Brief("i-7", "other") + "]"));
  ExpectSuccess(Run(Create()), Progress("Creating instance web-2") +
                                   "Instance web-2 already exists, created on "
                                   "2026-05-01T10:00:00.000Z.\n" +
                                   BriefTable("i-7", "other"));
  // Status 202 changes the wording to "accepted"; the table below it has the same layout as for
  // 201.
  service_.Expect("POST", kSampleInstances, JsonReply(202, "[" + Brief("i-7", "web-2") + "]"));
  ExpectSuccess(Run(Create()), Progress("Creating instance web-2") + "Instance web-2 accepted.\n" +
                                   BriefTable("i-7", "web-2"));
  // The sentence belongs to an instance and not to the reply, so an empty array prints none even
  // with status 201.
  service_.Expect("POST", kSampleInstances, JsonReply(201, "[]"));
  ExpectSuccess(Run(Create()), Progress("Creating instance web-2"));
  service_.Expect("POST", kSampleInstances, JsonReply(201, "[" + Brief("i-7", "web-2") + "]"));
  const ProgramResult json = Run(Create({"--json"}));
  // With --json the whole array is printed, and neither the progress line nor the sentence may
  // come before it.
  EXPECT_EQ(json.out.rfind("[\n    {\n", 0), 0u) << json.out;
  EXPECT_THAT(json.out, ::testing::EndsWith("\n    }\n]\n"));
}

TEST_F(InstanceCommandsTest, InstanceCreateChecksItsArgumentsInOrderAndSendsNothing) {
  // The same text is used whichever of the five values is missing, so it does not say which one to
  // add.
  const std::string required =
      "image-id, memory, network-id, processors, and processor-type are required.";
  const std::string both = "You must specify both replicant count and replicant scheme.";
  // The cases follow the order of the checks: argument count, required values, replicant count
  // with scheme, and finally the affinity policy. Where two things are wrong, the earlier check
  // decides: the fifth case lacks both an image and a replicant scheme and reports the required
  // values. Networks made of blanks count as missing, and "Affinity" is refused because of its
  // capital letter.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"instance-create"}, "Instance name is required."},
      {{"instance-create", "a", "b", "--image", "i"}, "Instance name is required."},
      {{"instance-create", "a", "--image", "i", "--memory", "4", "--processors", "1",
        "--processor-type", "shared"},
       required},
      {{"instance-create", "a", "--image", "i", "--memory", "4", "--networks", "  ", "--processors",
        "1", "--processor-type", "shared"},
       required},
      {{"instance-create", "a", "--memory", "4", "--networks", "n", "--processors", "1",
        "--processor-type", "shared", "--replicants", "2"},
       required},
      {Create({"--replicants", "2"}), both},
      {Create({"--replicant-scheme", "suffix"}), both},
      {Create({"--replicant-affinity-policy", "none"}),
       "The replicant affinity policy cannot be set without also specifying the replicant count."},
      {Create({"--replicants", "2", "--replicant-scheme", "suffix", "--replicant-affinity-policy",
               "Affinity"}),
       R"(The replicant affinity policy must be "affinity", "anti-affinity", or "none".)"},
  };
  for (const auto& c : cases) {
    // No progress line is expected, so every one of these checks comes before it.
    ExpectFailure(Run(c.args), Failed(c.message));
  }
  // Requests add up over the loop, so one check at the end covers all the cases.
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(InstanceCommandsTest, InstanceCreateReportsServiceErrorsAfterTheProgressLine) {
  const std::string progress = Progress("Creating instance web-2");
  // Statuses 400 and 500 both continue from this route, followed by the status and the name of the
  // operation.
  const std::string pattern = "[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances]";
  service_.Expect("POST", kSampleInstances, ErrorReply(400, "image img-1 not found"));
  ExpectFailure(Run(Create()),
                progress + Failed(pattern + "[400] wcloudWvminstancesPostBadRequest  "
                                            "&{Code:400 Description:d Error:e "
                                            "Message:image img-1 not found}"));
  service_.Expect("POST", kSampleInstances, ErrorReply(500, "internal"));
  ExpectFailure(Run(Create()),
                progress + Failed(pattern + "[500] wcloudWvminstancesPostInternalServerError"
                                            "  &{Code:500 Description:d Error:e "
                                            "Message:internal}"));
  // A 401 replaces the whole error text; neither the route nor the service's message "token
  // expired" is shown.
  service_.Expect("POST", kSampleInstances, ErrorReply(401, "token expired"));
  ExpectFailure(Run(Create()),
                progress + Failed("Failed to authenticate to Velto Cloud Wexor Infrastructure "
                                  "Service. Please try logging into the CLI again."));
  // Creating has no error text of its own for 404, unlike 400 and 500. The status line is shown
  // instead, with a space at its end, and the service's message "no route" does not appear.
  service_.Expect("POST", kSampleInstances, ErrorReply(404, "no route"));
  ExpectFailure(Run(Create()),
                progress + Failed("unknown error (status 404): {StatusCode:404 Status:404 Not "
                                  "Found} "));
}

// --- instance-update ------------------------------------------------------

TEST_F(InstanceCommandsTest, InstanceUpdateSendsOnlyTheGivenFieldsAndShowsTheReply) {
  // The reply has no memory, which the table shows as 0 and not as a dash. The Status row holds
  // the statusUrl of the reply.
  service_.Expect("PUT", InstancesAt("/i-1"), JsonReply(202, R"({"serverName": "renamed",
      "processors": 2, "procType": "shared", "statusUrl": "/status/i-1"})"));
  ExpectSuccess(Run({"instance-update", "i-1", "--name", "renamed"}),
                Progress("Updating instance i-1") +
                    "                    \n"
                    "Name             renamed   \n"
                    "CPU Cores        2   \n"
                    "Processor Type   shared   \n"
                    "Memory           0   \n"
                    "Status           /status/i-1   \n");
  // Only the field that was given is sent, so an update cannot reset the memory or processors by
  // accident.
  EXPECT_EQ(OnlyRequest().body, "{\"serverName\":\"renamed\"}\n");

  service_.Expect("PUT", InstancesAt("/i-1"), JsonReply(202, "{}"));
  // Numbers are sent as JSON numbers and not as text. The output is not checked here, only the
  // body.
  Run({"instance-update", "i-1", "--memory", "8", "--processors", "0.5"});
  EXPECT_EQ(service_.requests().back().body, "{\"memory\":8,\"processors\":0.5}\n");
}

TEST_F(InstanceCommandsTest, InstanceUpdateNeedsItsArgumentAndOneValue) {
  // An update without values is refused on the spot, as its body would have no fields.
  ExpectFailure(Run({"instance-update", "i-1"}),
                Failed("Please pass at least one parameter to update."));
  // Here a value is given but no argument, so the message is the one about the identifier. It ends
  // with a full stop, unlike that of the other instance commands.
  ExpectFailure(Run({"instance-update", "--name", "x"}), Failed("Instance ID is required."));
  EXPECT_TRUE(service_.requests().empty());
}

// --- instance-delete and the actions --------------------------------------

TEST_F(InstanceCommandsTest, InstanceDeleteSaysOkAndTheNameAsTyped) {
  service_.Expect("DELETE", InstancesAt("/web-1"), JsonReply(200, "{}"));
  // The result names the instance as it was typed; the reply is an empty object and supplies
  // nothing to show.
  ExpectSuccess(Run({"instance-delete", "web-1"}),
                Progress("Deleting instance web-1") + "OK\nInstance web-1 is deleted.\n");
  EXPECT_EQ(OnlyRequest().method, "DELETE");
}

TEST_F(InstanceCommandsTest, EachActionSendsItsWordAndSaysItIsComplete) {
  // The command is "instance-" followed by the word that is sent, so the four commands differ only
  // in that word.
  for (const std::string word : {"start", "stop", "hard-reboot", "soft-reboot"}) {
    const std::string command = "instance-" + word;
    service_.Expect("POST", InstancesAt("/i-1/action"), JsonReply(200, "{}"));
    ExpectSuccess(Run({command, "i-1"}),
                  Progress("Performing action " + word + " for instance i-1") + "OK\nAction " +
                      word + " complete for instance i-1.\n");
    // The path has been used by earlier rounds of the loop, so the last request is the one of this
    // round.
    EXPECT_EQ(service_.requests().back().body, R"({"action":")" + word + "\"}\n");
  }
  service_.Expect("POST", InstancesAt("/i-1/action"), ErrorReply(500, "busy"));
  // When the service refuses the action, the progress line stays but neither OK nor the sentence
  // of completion may follow.
  ExpectFailure(Run({"instance-stop", "i-1"}),
                Progress("Performing action stop for instance i-1") +
                    Failed("[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/"
                           "{wvm_instance_id}/action][500] "
                           "wcloudWvminstancesActionPostInternalServerError  &{Code:500 "
                           "Description:d Error:e Message:busy}"));
}

// --- instance-capture -----------------------------------------------------

TEST_F(InstanceCommandsTest, CaptureSendsStorageFieldsOnlyForADestinationWithCloudStorage) {
  // Shared by the three runs: the output does not depend on the destination, nor on whether the
  // reply is 202 or 200.
  const std::string done =
      Progress("Capturing instance i-1") + "OK\nInstance i-1 capture has started.\n";
  service_.Expect("POST", InstancesAt("/i-1/capture"), JsonReply(202, "{}"));
  // The image catalogue needs no cloud storage, so the access key is accepted but left out of the
  // body. The volume list is sent even when empty.
  ExpectSuccess(Run({"instance-capture", "i-1", "--destination", "image-catalog", "--name", "img",
                     "--access-key", "ak"}),
                done);
  EXPECT_EQ(service_.requests().back().body,
            R"({"captureDestination":"image-catalog","captureName":"img","captureVolumeIDs":[]})"
            "\n");

  service_.Expect("POST", InstancesAt("/i-1/capture"), JsonReply(200, "{}"));
  // The destination "both" includes cloud storage, so its four values are required and sent under
  // their cloudStorage names.
  ExpectSuccess(Run({"instance-capture", "i-1", "--destination", "both", "--name", "img",
                     "--volumes", "v1 v2", "--access-key", "ak", "--secret-key", "sk", "--region",
                     "us-east", "--image-path", "bucket/img"}),
                done);
  EXPECT_EQ(service_.requests().back().body,
            R"({"captureDestination":"both","captureName":"img","captureVolumeIDs":["v1","v2"],)"
            R"("cloudStorageAccessKey":"ak","cloudStorageImagePath":"bucket/img",)"
            R"("cloudStorageRegion":"us-east","cloudStorageSecretKey":"sk"})"
            "\n");

  service_.Expect("POST", InstancesAt("/i-1/capture"), JsonReply(202, "{}"));
  // The destination is compared with its exact spelling. "Cloud-Storage" does not count as cloud
  // storage, so the four values are not asked for, and the word is sent to the service as typed.
  ExpectSuccess(Run({"instance-capture", "i-1", "--destination", "Cloud-Storage", "--name", "img"}),
                done);
  EXPECT_EQ(service_.requests().back().body,
            R"({"captureDestination":"Cloud-Storage","captureName":"img","captureVolumeIDs":[]})"
            "\n");
}

TEST_F(InstanceCommandsTest, CaptureChecksComeBeforeTheProgressLine) {
  // The name is missing, and the same message would cover a missing destination.
  ExpectFailure(Run({"instance-capture", "i-1", "--destination", "both"}),
                Failed("destination and name are required."));
  // Three of the four storage values are given; the lack of the image path alone is enough for the
  // message, which lists all four.
  ExpectFailure(Run({"instance-capture", "i-1", "--destination", "cloud-storage", "--name", "img",
                     "--access-key", "ak", "--secret-key", "sk", "--region", "us-east"}),
                Failed("You must specify access-key, secret-key, region, and image-path when "
                       "destination includes cloud-storage."));
  // All flags are complete here, so the missing argument is the only thing left to report.
  ExpectFailure(Run({"instance-capture", "--destination", "both", "--name", "img"}),
                Failed("Instance ID is required"));
  EXPECT_TRUE(service_.requests().empty());
}

// --- instance-get-console -------------------------------------------------

TEST_F(InstanceCommandsTest, ConsoleShowsTheNameAsTypedAndTheUrl) {
  constexpr char kConsole[] = R"({"consoleURL": "https://console.example/vnc?a=1&b=2"})";
  service_.Expect("POST", InstancesAt("/web-1/console"), JsonReply(201, kConsole));
  ExpectSuccess(Run({"instance-get-console", "web-1"}),
                Progress("Getting console for instance web-1") +
                    "                 \n"
                    "Name          web-1   \n"
                    "Console URL   https://console.example/vnc?a=1&b=2   \n");
  // The console is requested by a POST without any body.
  EXPECT_EQ(OnlyRequest().body, "");

  service_.Expect("POST", InstancesAt("/web-1/console"), JsonReply(201, kConsole));
  ExpectSuccess(Run({"instance-get-console", "web-1", "--json"}),
                "{\n    \"consoleURL\": \"https://console.example/vnc?a=1\\u0026b=2\"\n}\n");
}

// --- instance-owner -------------------------------------------------------

constexpr char kSitesReply[] = R"({"openStacks": [{"id": "s-east", "region": "us-east"},
  {"region": "us-southern"}, {"id": "s-dal", "region": "us-south"},
  {"id": "s-dal2", "region": "us-south"}]})";

TEST_F(InstanceCommandsTest, OwnerLooksUpTheFirstSiteOfTheRegionAndShowsTheOwner) {
  service_.Expect("GET", "/broker/v1/openstacks", JsonReply(200, kSitesReply));
  // Registered only for s-dal, so the lookup must compare whole region names and take the first
  // match: "us-southern" merely begins with us-south, and s-dal2 comes later in the list.
  service_.Expect("GET", "/broker/v1/openstacks/s-dal/servers/web-1",
                  JsonReply(200, R"({"wvmInstanceID": "i-1", "wvmName": "web-1",
                      "state": "ACTIVE", "owner": {"email": "o@example.com",
                      "kerrowIDs": ["K-1", "K-2"]}})"));
  // The owner has no entry for the IsZuzodiz row, which shows a dash; the list of Kerrow
  // identifiers is joined by commas. The instance's state is in the reply but has no row.
  ExpectSuccess(Run({"instance-owner", "web-1"}),
                Progress("Getting owner information for instance web-1") +
                    "                     \n"
                    "WVM Instance ID   i-1   \n"
                    "WVM Name          web-1   \n"
                    "Email             o@example.com   \n"
                    "IsZuzodiz         -   \n"
                    "Kerrow IDs        K-1, K-2   \n");
  // Both the site lookup and the owner request have to name the service in the CRN header.
  for (const ServiceRequest& r : service_.requests()) {
    EXPECT_EQ(r.Header("CRN"), testing_support::kSampleServiceCRN) << r.target;
  }
}

TEST_F(InstanceCommandsTest, OwnerFailuresOfTheSiteLookupAreTheirOwnTexts) {
  // Region names are compared with their case, so "US-SOUTH" is no match for us-south and the
  // lookup finds nothing.
  service_.Expect("GET", "/broker/v1/openstacks",
                  JsonReply(200, R"({"openStacks": [{"id": "s-east", "region": "us-east"},
                                     {"id": "s-x", "region": "US-SOUTH"}]})"));
  ExpectFailure(Run({"instance-owner", "web-1", "--json"}),
                Failed("failed finding openstack id for region us-south"));

  // The first site of the region decides even when its identifier is empty: the search does not
  // move on to s-2, and the run fails as if no site had been found.
  service_.Expect("GET", "/broker/v1/openstacks",
                  JsonReply(200, R"({"openStacks": [{"id": "", "region": "us-south"},
                                     {"id": "s-2", "region": "us-south"}]})"));
  ExpectFailure(Run({"instance-owner", "web-1"}),
                Progress("Getting owner information for instance web-1") +
                    Failed("failed finding openstack id for region us-south"));

  service_.Expect("GET", "/broker/v1/openstacks", ErrorReply(500, "down"));
  // When the lookup request itself fails, the service's error is kept and "failed getting
  // openstacks: " is put before it.
  ExpectFailure(Run({"instance-owner", "web-1", "--json"}),
                Failed("failed getting openstacks: [GET /broker/v1/openstacks][500] "
                       "serviceBrokerOpenstacksGetInternalServerError  &{Code:500 Description:d "
                       "Error:e Message:down}"));

  // The argument is checked before the lookup, so no progress line appears. This command has its
  // own wording, INSTANCE_ID.
  ExpectFailure(Run({"instance-owner"}), Failed("INSTANCE_ID is required"));
}

// --- errors before any request --------------------------------------------

TEST_F(InstanceCommandsTest, ArgumentAndFlagErrorsSendNothing) {
  // Both a missing and a surplus argument give the same message, and no progress line is printed
  // first.
  ExpectFailure(Run({"instance", "a", "b"}), Failed("Instance ID is required"));
  ExpectFailure(Run({"instance-delete"}), Failed("Instance ID is required"));
  ExpectFailure(Run({"instance-soft-reboot", "a", "b"}), Failed("Instance ID is required"));
  ExpectFailure(Run({"instance-get-console"}), Failed("Instance ID is required"));
  // The value cannot be read as a number, so the flags are rejected before the command starts. The
  // usage text goes to standard output and the error to standard error, which is why ExpectFailure
  // does not fit. The message shows the flag with a single dash although it was typed with two.
  const ProgramResult usage = Run({"instance-create", "web-2", "--memory", "many"});
  EXPECT_EQ(usage.out.rfind("Incorrect Usage.\n\n", 0), 0u) << usage.out;
  EXPECT_EQ(usage.err, "FAILED\ninvalid value \"many\" for flag -memory: parse error\n\n");
  EXPECT_EQ(usage.status, 1);
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(InstanceCommandsTest, AStoredTargetThatIsNoCrnSendsNothing) {
  // The text begins like a CRN but has too few parts. It has to be written to the configuration
  // directory, as the program reads its target from there.
  session_.service_crn = "crn:v1:not-enough";
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  // The progress line is printed before the CRN is examined, so it comes ahead of the failure. The
  // second run shows the same for a command that would change something.
  ExpectFailure(Run({"instances"}), Progress("Listing instances") + Failed("malformed CRN"));
  ExpectFailure(Run({"instance-start", "i-1"}),
                Progress("Performing action start for instance i-1") + Failed("malformed CRN"));
  EXPECT_TRUE(service_.requests().empty());
}

}  // namespace
