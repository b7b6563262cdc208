// The volume and storage-type commands run by the built program in its local
// mode, against the fake service on 127.0.0.1:8080.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json_reader.hpp"
#include "support/fake_service_samples.hpp"
#include "support/service_commands.hpp"

namespace {

using testing_support::ErrorReply;
using testing_support::Failed;
using testing_support::JsonReply;
using testing_support::ProgramResult;
using testing_support::Progress;
using testing_support::ServiceRequest;

// The volume and instance paths below are built on this prefix. The id is spelled out and has to
// be the one the program puts into its requests, or they miss the expected paths.
constexpr char kCloud[] = "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b";
// Volumes() is the collection and Volumes("/v-1") one volume in it: rest brings its own slash. The
// std::string around "/volumes" is needed, since two character arrays cannot be joined with +.
std::string Volumes(std::string_view rest = "") {
  return kCloud + std::string("/volumes") + std::string(rest);
}
// The volumes as seen from one instance: OfInstance("i-1", "/v-1") ends in
// /wvm-instances/i-1/volumes/v-1. Attaching and detaching use that path, and listing an instance's
// volumes the one without rest.
std::string OfInstance(std::string_view instance, std::string_view rest = "") {
  return kCloud + std::string("/wvm-instances/") + std::string(instance) + "/volumes" +
         std::string(rest);
}

// The two dates differ in form on purpose of the tables: one is in UTC with milliseconds, the
// other has an offset and no fraction. The outputs below show the second as 10:00:00.000+02:00, so
// milliseconds are filled in while the offset is kept, not converted to UTC.
constexpr char kVolume[] = R"({"volumeID": "v-1", "name": "data-1", "diskType": "tier1",
  "state": "available", "size": 20, "creationDate": "2026-03-02T09:15:00.120Z",
  "lastUpdateDate": "2026-03-02T10:00:00+02:00", "shareable": true, "bootable": false})";

// How kVolume looks as a detail table. A column is as wide as its widest cell plus three spaces,
// except that the last one is not padded. The first line is a row of two blank headings:
// "Shareable" has 9 characters, so 9 + 3 for the first column and 0 + 3 for the second make 15
// spaces.
constexpr char kVolumeTable[] =
    "               \n"
    "ID          v-1   \n"
    "Name        data-1   \n"
    "Profile     tier1   \n"
    "Status      available   \n"
    "Size        20   \n"
    "Created     2026-03-02T09:15:00.120Z   \n"
    "Updated     2026-03-02T10:00:00.000+02:00   \n"
    "Shareable   true   \n"
    "Bootable    false   \n";

// A volume that the service sent with its optional values left out.
constexpr char kBareVolume[] = R"({"volumeID": "v-2", "size": 0.5})";

// The second reference has neither name nor href, which makes it the case for dashes in the short
// tables.
constexpr char kTwoVolumeReferences[] = R"({"volumes": [
  {"volumeID": "v-1", "name": "data-1", "href": "/h/v-1"}, {"volumeID": "v-2"}]})";

// Adds an exact comparison of a finished run to the shared fixture, which supplies the fake
// service, the program's home and the session behind its host configuration.
class VolumeCommandsTest : public testing_support::ServiceCommandsTest {
 protected:
  // Output is compared whole, so a changed space or a line on the wrong stream fails the test. The
  // three checks do not stop at the first mismatch, and a failure is reported at these lines
  // rather than at the caller's; a test that loops can name its case with SCOPED_TRACE.
  void Expect(const ProgramResult& run, const std::string& out, const std::string& err = "",
              int status = 0) {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, status);
  }
};

// --- volumes --------------------------------------------------------------

TEST_F(VolumeCommandsTest, VolumesListsTheReferencesWithDashesForWhatIsAbsent) {
  // The reply has to be registered before the run, because Run returns once the program has ended
  // and its requests have been made.
  service_.Expect("GET", Volumes(), JsonReply(200, kTwoVolumeReferences));
  // The surplus argument neither fails the command nor changes what it lists. The widths follow
  // the cells: "data-1" has 6 characters, so the Name column takes 9.
  Expect(Run({"volumes", "ignored"}), Progress("Listing volumes") +
                                          "ID    Name     Address   \n"
                                          "v-1   data-1   /h/v-1   \n"
                                          "v-2   -        -   \n");
  EXPECT_EQ(OnlyRequest().target, Volumes());
}

TEST_F(VolumeCommandsTest, VolumesJsonIsTheWholeReplyUnderItsOneKeyPayload) {
  service_.Expect("GET", Volumes(), JsonReply(200, kTwoVolumeReferences));
  const ProgramResult run = Run({"volumes", "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // A search from the end that may start no later than position 0 can match only there. A result
  // of 0 therefore means that the output begins with this text; anything else gives npos.
  EXPECT_EQ(run.out.rfind("{\n    \"Payload\": {\n        \"volumes\": [\n            {\n", 0), 0u)
      << run.out;
  // Together with the start above, this fixes the nesting of the reply under Payload without
  // repeating the references in between.
  EXPECT_THAT(run.out, ::testing::EndsWith("\n        ]\n    }\n}\n"));
}

TEST_F(VolumeCommandsTest, VolumesLongWarnsForTheVolumeItCannotFetchAndShowsTheOthers) {
  // One listing and one reply for each volume it names. It is a function because the table run and
  // the JSON run each send the whole set of four requests.
  const auto three_volumes_one_gone = [this] {
    service_.Expect("GET", Volumes(), JsonReply(200, R"({"volumes": [
        {"volumeID": "v-1"}, {"volumeID": "v-9"}, {"volumeID": "v-2"}]})"));
    service_.Expect("GET", Volumes("/v-1"), JsonReply(200, kVolume))
        .Expect("GET", Volumes("/v-9"), ErrorReply(404, "gone"))
        .Expect("GET", Volumes("/v-2"), JsonReply(200, kBareVolume));
  };
  three_volumes_one_gone();
  // The volume that fails costs a warning between the progress line and the table, not the run,
  // which still ends with status 0. In the row of v-2 an absent name, date or switch is a dash,
  // while an absent profile or status is a blank cell.
  Expect(Run({"volumes", "--long"}),
         Progress("Listing volumes") +
             "Unable to fetch details for volume v-9\n"
             "ID    Name     Profile   Status      Size   Created                    "
             "Updated                         Shareable   Bootable   \n"
             "v-1   data-1   tier1     available   20     2026-03-02T09:15:00.120Z   "
             "2026-03-02T10:00:00.000+02:00   true        false   \n"
             "v-2   -                              0.5    -                          "
             "-                               -           -   \n");
  // One listing and three detail requests: the 404 for v-9 did not keep v-2 from being asked for.
  EXPECT_EQ(service_.requests().size(), 4u);

  // With --json standard output is the JSON alone, so that it can be read as
  // JSON; the warning goes to standard error as text.
  three_volumes_one_gone();
  const ProgramResult run = Run({"volumes", "--long", "--json"});
  // Keys come out in alphabetical order. What v-2 lacks is treated in two ways: its dates and name
  // are written as null, while bootable, diskType, shareable and state are left out. The warning
  // does not change the status, which is still 0.
  Expect(run,
         "[\n"
         "    {\n"
         "        \"bootable\": false,\n"
         "        \"creationDate\": \"2026-03-02T09:15:00.120Z\",\n"
         "        \"diskType\": \"tier1\",\n"
         "        \"lastUpdateDate\": \"2026-03-02T10:00:00.000+02:00\",\n"
         "        \"name\": \"data-1\",\n"
         "        \"shareable\": true,\n"
         "        \"size\": 20,\n"
         "        \"state\": \"available\",\n"
         "        \"volumeID\": \"v-1\"\n"
         "    },\n"
         "    {\n"
         "        \"creationDate\": null,\n"
         "        \"lastUpdateDate\": null,\n"
         "        \"name\": null,\n"
         "        \"size\": 0.5,\n"
         "        \"volumeID\": \"v-2\"\n"
         "    }\n"
         "]\n",
         "Unable to fetch details for volume v-9\n");
  // Reading the output back shows that nothing but one JSON value is on standard output, and the
  // count of 2 that v-9 leaves no null entry behind.
  const base::Result<base::json::Value> parsed = base::json::Read(run.out);
  // This has to be an ASSERT: the next line takes the value, which is there only if the reading
  // succeeded.
  ASSERT_TRUE(parsed.ok()) << parsed.error().Text();
  EXPECT_EQ(parsed.value().items().size(), 2u);
  // The service keeps the requests of earlier runs in the same test, so this is 4 from the table
  // run plus 4 from the JSON run.
  EXPECT_EQ(service_.requests().size(), 8u);

  // With no volume left to show, the result is an empty array rather than null, and the run still
  // succeeds.
  service_.Expect("GET", Volumes(), JsonReply(200, R"({"volumes": [{"volumeID": "v-9"}]})"));
  service_.Expect("GET", Volumes("/v-9"), ErrorReply(500, "down"));
  Expect(Run({"volumes", "--long", "--json"}), "[]\n", "Unable to fetch details for volume v-9\n");
}

// --- volume ---------------------------------------------------------------

TEST_F(VolumeCommandsTest, VolumeShowsTheDetailTableAndDashesForAbsentValues) {
  // The argument is a name here, not an id. It goes into the path as typed, and the single request
  // checked below shows that no listing is fetched first to look it up.
  service_.Expect("GET", Volumes("/data-1"), JsonReply(200, kVolume));
  Expect(Run({"volume", "data-1"}), Progress("Getting volume data-1") + kVolumeTable);
  EXPECT_EQ(OnlyRequest().target, Volumes("/data-1"));

  // The same table with values missing keeps all its rows. Profile and Status are blank and the
  // others get a dash, as in the row of v-2 in the long listing.
  service_.Expect("GET", Volumes("/v-2"), JsonReply(200, kBareVolume));
  Expect(Run({"volume", "v-2"}), Progress("Getting volume v-2") +
                                     "               \n"
                                     "ID          v-2   \n"
                                     "Name        -   \n"
                                     "Profile        \n"
                                     "Status         \n"
                                     "Size        0.5   \n"
                                     "Created     -   \n"
                                     "Updated     -   \n"
                                     "Shareable   -   \n"
                                     "Bootable    -   \n");
}

TEST_F(VolumeCommandsTest, VolumeFailuresShowTheirHeadingOnStandardError) {
  service_.Expect("GET", Volumes("/v-4"), ErrorReply(404, "no such volume"));
  // The message quotes the route with its placeholders, not the v-4 that was asked for. The status
  // picks the name after it, and the text given to ErrorReply appears behind Message.
  const std::string error =
      "[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes/{volume_id}][404] "
      "wcloudCloudinstancesVolumesGetNotFound  &{Code:404 Description:d Error:e "
      "Message:no such volume}";
  // A failed request is reported on both streams: the service's error on standard output, and what
  // the command failed to do on standard error. With --json there is no progress line before them.
  Expect(Run({"volume", "v-4", "--json"}), Failed(error), Failed("Failed to show volume."), 1);

  // A 401 is the exception to that form: advice to log in again replaces the route and the fields
  // of the reply, so "expired" is not shown.
  service_.Expect("GET", Volumes(), ErrorReply(401, "expired"));
  Expect(Run({"volumes"}),
         Progress("Listing volumes") +
             Failed("Failed to authenticate to Velto Cloud Wexor Infrastructure Service. Please "
                    "try logging into the CLI again."),
         Failed("Failed to list volumes."), 1);
}

TEST_F(VolumeCommandsTest, VolumeJsonPrintsThePayloadAlone) {
  service_.Expect("GET", Volumes("/v-1"), JsonReply(200, kVolume));
  const ProgramResult run = Run({"volume", "v-1", "--json"});
  EXPECT_EQ(run.status, 0);
  // The object starts with one of its own members at the first level of indentation. There is no
  // Payload key around it, unlike the output of volumes --json.
  EXPECT_EQ(run.out.rfind("{\n    \"", 0), 0u) << run.out;
  EXPECT_THAT(run.out, ::testing::HasSubstr("\n    \"volumeID\": \"v-1\"\n}\n"));
}

TEST_F(VolumeCommandsTest, VolumeInTheHostLocaleTranslatesHeadingsAndMessages) {
  // The program learns its locale from the host configuration on disk, so changing session_ has no
  // effect until the file is written again, before the run.
  session_.locale = "de_DE";
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  service_.Expect("GET", Volumes("/v-1"), JsonReply(200, kVolume));
  // The first column grows with the translated headings: "Gemeinsam nutzbar" has 17 characters,
  // which gives 20 with the gap. Width is counted in characters, not bytes: "Größe" is 5
  // characters in 7 bytes and gets 15 spaces. The volume's own values, true and false included,
  // are not translated.
  Expect(Run({"volume", "v-1"}),
         "Datenträger v-1 wird unter dem Konto Sample Account als Benutzer user@example.com "
         "abgerufen...\n"
         "                       \n"
         "ID                  v-1   \n"
         "Name                data-1   \n"
         "Profil              tier1   \n"
         "Status              available   \n"
         "Größe               20   \n"
         "Erstellt            2026-03-02T09:15:00.120Z   \n"
         "Aktualisiert        2026-03-02T10:00:00.000+02:00   \n"
         "Gemeinsam nutzbar   true   \n"
         "Bootfähig           false   \n");
  // A missing argument is found before any request, so no reply is registered for this run. Its
  // message is translated too.
  Expect(Run({"volume"}), "FEHLGESCHLAGEN\nDatenträger-ID ist erforderlich\n\n", "", 1);
}

// A host setting that names no catalogue exactly takes the catalogue of its
// language, the standard tag ja_JP the plugin's ja_JA, and the framework's
// FAILED on standard error speaks the same language as the plugin's texts.
TEST_F(VolumeCommandsTest, VolumesInAHostLocaleMatchedToACatalogue) {
  // The part that both locales share: the service's error stays in English between translated
  // lines. The two line ends close the failure block.
  const std::string error =
      "[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes][500] "
      "wcloudCloudinstancesVolumesGetallInternalServerError  &{Code:500 Description:d Error:e "
      "Message:down}\n\n";
  // The expected texts are written out by locale, with out and err each starting or closing their
  // own failure block. zh_Hant_TW gets the simplified Chinese texts, whereas plain zh_Hant, in the
  // attach and detach test below, has the traditional ones.
  const struct {
    const char* locale;
    std::string out;
    std::string err;
  } cases[] = {
      {"ja_JP",
       "アカウント Sample Account でユーザー user@example.com としてボリュームを一覧表示しています"
       "...\n失敗\n" +
           error,
       "失敗\nボリュームを一覧表示できませんでした。\n\n"},
      {"zh_Hant_TW",
       "正在以用户 user@example.com 身份在账户 Sample Account 下列出卷...\n失败\n" + error,
       "失败\n未能列出卷。\n\n"},
  };
  for (const auto& c : cases) {
    // The session carries over from one case to the next, so the host file is rewritten with the
    // new locale before each run.
    session_.locale = c.locale;
    ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
    service_.Expect("GET", Volumes(), ErrorReply(500, "down"));
    Expect(Run({"volumes"}), c.out, c.err, 1);
  }
}

// --- checks before any request -------------------------------------------

TEST_F(VolumeCommandsTest, EveryCommandChecksItsArgumentsAndFlagsInOrderAndSendsNothing) {
  // These two messages answer for several different mistakes below: the command does not say which
  // of the missing flags it wanted.
  const std::string update = "Please pass at least one parameter to update.";
  const std::string sized = "Volume type and volume size are required.";
  // Too many arguments give the same message as none. Where two things could be wrong, the
  // argument comes first: volume-update with a name but no id asks for the id. A size of 0 counts
  // as not given, both for an update and for a create, and --shareable does not make up for a
  // missing type. The messages differ in their capitals, "volume id" for volume and "Volume id"
  // for the others, and are compared exactly.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"volume"}, "volume id is required"},
      {{"volume", "a", "b"}, "volume id is required"},
      {{"volume-delete", "a", "b"}, "Volume id is required"},
      {{"volume-update", "--name", "n"}, "Volume id is required"},
      {{"volume-update", "v-1"}, update},
      {{"volume-update", "v-1", "--size", "0", "--name", ""}, update},
      {{"volume-create", "--type", "t", "--size", "1"}, "Volume name is required"},
      {{"volume-create", "n", "--type", "tier1"}, sized},
      {{"volume-create", "n", "--type", "tier1", "--size", "0"}, sized},
      {{"volume-create", "n", "--size", "10", "--shareable"}, sized},
      {{"volume-attach", "--instance", "i-1"}, "Volume id is required"},
      {{"volume-attach", "v-1"}, "Instance is required."},
      {{"volume-detach", "v-1", "--instance", ""}, "Instance is required."},
      {{"instance-list-volumes"}, "Instance ID is required"},
      {{"instance-list-volumes", "i-1", "i-2", "--long"}, "Instance ID is required"},
  };
  for (const auto& c : cases) {
    // These failures go to standard output and have no progress line, since the checks come before
    // it.
    Expect(Run(c.args), Failed(c.message), "", 1);
  }
  // Requests add up over the runs of a test, so one look after the loop covers every case.
  EXPECT_TRUE(service_.requests().empty());
}

// --- volume-create and volume-update ---------------------------------------

TEST_F(VolumeCommandsTest, VolumeCreateSendsTheBodyAndShowsTheAcceptedVolume) {
  // The reply is 202, accepted, and counts as success just as the 200 of the other commands does.
  service_.Expect("POST", Volumes(), JsonReply(202, kVolume));
  Expect(Run({"volume-create", "data-1", "--type", "tier1", "--size", "20"}),
         Progress("Creating volume data-1") + kVolumeTable);
  const ServiceRequest request = OnlyRequest();
  EXPECT_EQ(request.Header("Content-Type"), "application/json");
  // The body is compact JSON with its keys in alphabetical order and a line end after it.
  // shareable is sent as false although the flag was not given; an update, by contrast, leaves it
  // out.
  EXPECT_EQ(request.body, R"({"diskType":"tier1","name":"data-1","shareable":false,"size":20})"
                          "\n");

  service_.Expect("POST", Volumes(), JsonReply(202, kVolume));
  // A negative or fractional size passes the check that rejects 0 and is left to the service to
  // judge. The value is also taken as the flag's own although it starts with a dash.
  const ProgramResult json =
      Run({"volume-create", "d", "--type", "t", "--size", "-1.5", "--shareable", "--json"});
  EXPECT_EQ(json.out.rfind("{\n    \"bootable\": false,\n", 0), 0u) << json.out;
  // The last request is the one of this run; the earlier create is still in the list before it.
  EXPECT_EQ(service_.requests().back().body,
            R"({"diskType":"t","name":"d","shareable":true,"size":-1.5})"
            "\n");

  service_.Expect("POST", Volumes(), ErrorReply(409, "exists"));
  // The progress line is already out when the service refuses, so the failure block follows it on
  // standard output.
  Expect(Run({"volume-create", "d", "--type", "t", "--size", "1"}),
         Progress("Creating volume d") +
             Failed("[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes][409] "
                    "wcloudCloudinstancesVolumesPostConflict  &{Code:409 Description:d Error:e "
                    "Message:exists}"),
         Failed("Failed to create volume."), 1);
}

// A rename leaves the switches as the volume has them; a switch given as
// false is an update of its own.
TEST_F(VolumeCommandsTest, VolumeUpdateSendsOnlyTheSwitchesGiven) {
  // A switch has three states: given as true, given as false, and not given, which leaves its key
  // out of the body so that the service keeps what it has. The order of the keys does not follow
  // that of the flags: --shareable before --name still sends name first.
  const struct {
    std::vector<std::string> flags;
    std::string body;
  } cases[] = {
      {{"--name", "renamed"}, R"({"name":"renamed"})"},
      {{"--bootable"}, R"({"bootable":true})"},
      {{"--bootable=true"}, R"({"bootable":true})"},
      {{"--bootable=false"}, R"({"bootable":false})"},
      {{"--shareable", "--name", "renamed"}, R"({"name":"renamed","shareable":true})"},
      {{"--shareable=false", "--size", "40"}, R"({"shareable":false,"size":40})"},
      {{"--bootable", "--shareable=false"}, R"({"bootable":true,"shareable":false})"},
  };
  for (const auto& c : cases) {
    service_.Expect("PUT", Volumes("/v-1"), JsonReply(200, kVolume));
    // The arguments are built anew for each case, so the flags of one do not reach the next.
    std::vector<std::string> args = {"volume-update", "v-1"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    Expect(Run(args), Progress("Updating volume v-1") + kVolumeTable);
    // The raw strings above cannot hold an escaped line end, so the one that closes the body is
    // added here.
    EXPECT_EQ(service_.requests().back().body, c.body + "\n") << c.flags.front();
  }
}

// --- volume-attach, volume-detach -----------------------------------------

TEST_F(VolumeCommandsTest, AttachAndDetachNameTheInstanceAndIgnoreJson) {
  // The volume and the instance are both named by the path, which is all that the service needs to
  // know for an attach.
  service_.Expect("POST", OfInstance("i-1", "/v-1"), JsonReply(200, "{}"));
  const std::string attached = Progress("Attaching volume v-1 to instance i-1") +
                               "OK\nVolume ID v-1 is attached to instance i-1.\n";
  // --json is accepted but changes nothing: the progress line and the sentence come out as text.
  Expect(Run({"volume-attach", "v-1", "--instance", "i-1", "--json"}), attached);
  const ServiceRequest request = OnlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "");

  // Detaching is a DELETE on the very path that attaching posts to, and its 202 is reported as
  // done.
  service_.Expect("DELETE", OfInstance("i-1", "/v-1"), JsonReply(202, "{}"));
  Expect(Run({"volume-detach", "v-1", "--instance", "i-1"}),
         Progress("Detaching volume v-1 from instance i-1") +
             "OK\nVolume ID v-1 is detached from instance i-1.\n");

  service_.Expect("DELETE", OfInstance("i-1", "/v-1"), ErrorReply(409, "busy"));
  // The fields are checked singly because this part is about the heading on standard error and the
  // status; standard output is left unchecked.
  const ProgramResult failed = Run({"volume-detach", "v-1", "--instance", "i-1"});
  EXPECT_EQ(failed.err, Failed("Failed to detach volume."));
  EXPECT_EQ(failed.status, 1);
}

// The word after a successful attach or detach is the one opposite the failure
// block's heading in every locale, and both actions read as a pair.
TEST_F(VolumeCommandsTest, AttachAndDetachInTheHostLocale) {
  // attached and detached are whole standard outputs, failed is the standard error of a refused
  // detach. Setting them side by side shows the pair of words, such as 성공 and 실패 in Korean; German
  // and French keep OK for success.
  const struct {
    const char* locale;
    const char* attached;
    const char* detached;
    const char* failed;
  } cases[] = {
      {"de_DE",
       "Datenträger v-1 wird unter dem Konto Sample Account als Benutzer user@example.com an "
       "Instanz i-1 angehängt...\nOK\nDatenträger-ID v-1 ist an Instanz i-1 angehängt.\n",
       "Datenträger v-1 wird unter dem Konto Sample Account als Benutzer user@example.com von "
       "Instanz i-1 abgehängt...\nOK\nDatenträger-ID v-1 ist von Instanz i-1 abgehängt.\n",
       "FEHLGESCHLAGEN\nDer Datenträger konnte nicht abgehängt werden.\n\n"},
      {"fr_FR",
       "Attachement du volume v-1 à l'instance i-1 sous le compte Sample Account en tant "
       "qu'utilisateur user@example.com...\nOK\nLe volume d'ID v-1 est attaché à l'instance "
       "i-1.\n",
       "Détachement du volume v-1 de l'instance i-1 sous le compte Sample Account en tant "
       "qu'utilisateur user@example.com...\nOK\nLe volume d'ID v-1 est détaché de "
       "l'instance i-1.\n",
       "ÉCHEC\nÉchec du détachement du volume.\n\n"},
      {"ko_KR",
       "user@example.com 사용자로 Sample Account 계정에서 볼륨 v-1을(를) 인스턴스 i-1에 연결하는 "
       "중...\n성공\n볼륨 ID v-1이(가) 인스턴스 i-1에 연결되었습니다.\n",
       "user@example.com 사용자로 Sample Account 계정에서 볼륨 v-1을(를) 인스턴스 i-1에서 분리하는 "
       "중...\n성공\n볼륨 ID v-1이(가) 인스턴스 i-1에서 분리되었습니다.\n",
       "실패\n볼륨을 분리하지 못했습니다.\n\n"},
      {"zh_Hans",
       "正在以用户 user@example.com 身份在账户 Sample Account 下将卷 v-1 挂载到实例 "
       "i-1...\n成功\n卷 ID v-1 已挂载到实例 i-1。\n",
       "正在以用户 user@example.com 身份在账户 Sample Account 下从实例 i-1 卸载卷 "
       "v-1...\n成功\n卷 ID v-1 已从实例 i-1 卸载。\n",
       "失败\n未能卸载卷。\n\n"},
      {"zh_Hant",
       "正在以使用者 user@example.com 身分在帳戶 Sample Account 下將磁碟區 v-1 連接至實例 "
       "i-1...\n成功\n磁碟區 ID v-1 已連接至實例 i-1。\n",
       "正在以使用者 user@example.com 身分在帳戶 Sample Account 下將磁碟區 v-1 從實例 i-1 "
       "分離...\n成功\n磁碟區 ID v-1 已從實例 i-1 分離。\n",
       "失敗\n無法分離磁碟區。\n\n"},
  };
  for (const auto& c : cases) {
    // Names the locale in any failure of this round, which the lines inside Expect could not tell
    // by themselves.
    SCOPED_TRACE(c.locale);
    session_.locale = c.locale;
    ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
    service_.Expect("POST", OfInstance("i-1", "/v-1"), JsonReply(200, "{}"));
    Expect(Run({"volume-attach", "v-1", "--instance", "i-1"}), c.attached);
    // The same request is answered twice in a round, first with 202 and then with 409. Each reply
    // is registered just before the run that is to receive it.
    service_.Expect("DELETE", OfInstance("i-1", "/v-1"), JsonReply(202, "{}"));
    Expect(Run({"volume-detach", "v-1", "--instance", "i-1"}), c.detached);
    service_.Expect("DELETE", OfInstance("i-1", "/v-1"), ErrorReply(409, "busy"));
    const ProgramResult failed = Run({"volume-detach", "v-1", "--instance", "i-1"});
    EXPECT_EQ(failed.err, c.failed);
    EXPECT_EQ(failed.status, 1);
  }
}

// --- instance-list-volumes --------------------------------------------------

TEST_F(VolumeCommandsTest, InstanceListVolumesShowsTheShortTableOrThePayload) {
  // The instance, like a volume, is put into the path as it was typed.
  service_.Expect("GET", OfInstance("web-1"), JsonReply(200, kTwoVolumeReferences));
  Expect(Run({"instance-list-volumes", "web-1"}),
         Progress("Listing volumes attached to instance web-1") +
             "ID    Name     Address   \n"
             "v-1   data-1   /h/v-1   \n"
             "v-2   -        -   \n");
  EXPECT_EQ(OnlyRequest().target, OfInstance("web-1"));

  // An instance without volumes gives an empty array under Payload, not null.
  service_.Expect("GET", OfInstance("web-1"), JsonReply(200, R"({"volumes": []})"));
  Expect(Run({"instance-list-volumes", "web-1", "--json"}),
         "{\n    \"Payload\": {\n        \"volumes\": []\n    }\n}\n");
}

TEST_F(VolumeCommandsTest, InstanceListVolumesLongStopsAtTheFirstVolumeItCannotFetch) {
  // The same three volumes as in the long listing of all volumes, where the one that fails is only
  // warned about. Here it ends the command with status 1.
  service_.Expect("GET", OfInstance("i-1"), JsonReply(200, R"({"volumes": [
      {"volumeID": "v-1"}, {"volumeID": "v-9"}, {"volumeID": "v-2"}]})"));
  // There is deliberately no reply for v-2, as the run must not get that far.
  service_.Expect("GET", Volumes("/v-1"), JsonReply(200, kVolume))
      .Expect("GET", Volumes("/v-9"), ErrorReply(500, "down"));
  // v-1 was fetched by then, but no table with it is printed: after the progress line comes the
  // failure alone.
  Expect(Run({"instance-list-volumes", "i-1", "--long"}),
         Progress("Listing volumes attached to instance i-1") +
             Failed("[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes/{volume_id}]"
                    "[500] wcloudCloudinstancesVolumesGetInternalServerError  &{Code:500 "
                    "Description:d Error:e Message:down}"),
         Failed("Failed to list volumes."), 1);
  // The listing, v-1 and v-9; a fourth request would mean that the run went on after the failure.
  EXPECT_EQ(service_.requests().size(), 3u);

  service_.Expect("GET", OfInstance("i-2"),
                  JsonReply(200, R"({"volumes": [{"volumeID": "v-1"}]})"));
  service_.Expect("GET", Volumes("/v-1"), JsonReply(200, kVolume));
  const ProgramResult json = Run({"instance-list-volumes", "i-2", "--long", "--json"});
  // With --long the JSON is an array of the volumes fetched one by one, without the Payload key
  // that the short listing has.
  EXPECT_EQ(json.out.rfind("[\n    {\n        \"bootable\": false,\n", 0), 0u) << json.out;
  EXPECT_THAT(json.out, ::testing::EndsWith("\n    }\n]\n"));
}

// --- storage-types ----------------------------------------------------------

constexpr char kStorageTypes[] = "/broker/v1/storage-types";
// The reply holds the types of several regions at once, and the program picks its own. The other
// two regions are there to be left out: "EU-DE" differs from the session's "eu-de" below only in
// case.
constexpr char kTypes[] = R"({
  "us-east": [{"type": "tier0", "description": "east only", "default": true}],
  "us-south": [{"type": "tier1", "description": "Fast <SSD> & more", "default": true},
               {"type": "tier3", "description": ""}],
  "EU-DE": [{"type": "tier9", "description": "other case"}]})";

TEST_F(VolumeCommandsTest, StorageTypesGoWithoutCredentialsAndNeedNoServiceInstance) {
  session_.service_crn = "";
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  service_.Expect("GET", kStorageTypes, JsonReply(200, kTypes));
  // The progress line names the region in place of the account and user. The table keeps the order
  // of the reply and prints the characters of "<SSD> & more" as they are.
  Expect(Run({"storage-types"}),
         "Listing storage types in region us-south...\n"
         "Type    Description   \n"
         "tier1   Fast <SSD> & more   \n"
         "tier3      \n");
  const std::vector<ServiceRequest> requests = service_.requests();
  // An ASSERT, because the checks after it index the first request and must not run on an empty
  // list.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].HasHeader("Authorization"));
  EXPECT_FALSE(requests[0].HasHeader("CRN"));

  service_.Expect("GET", kStorageTypes, JsonReply(200, kTypes));
  const ProgramResult json = Run({"storage-types", "--json"});
  EXPECT_EQ(json.out,
            "[\n"
            "    {\n"
            "        \"default\": true,\n"
            "        \"description\": \"Fast \\u003cSSD\\u003e \\u0026 more\",\n"
            "        \"type\": \"tier1\"\n"
            "    },\n"
            "    {\n"
            "        \"type\": \"tier3\"\n"
            "    }\n"
            "]\n");
}

TEST_F(VolumeCommandsTest, StorageTypesOfARegionTheReplyLacksAreNone) {
  // The region is matched by exact case, so the reply's "EU-DE" does not serve this session.
  session_.region = "eu-de";
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  service_.Expect("GET", kStorageTypes, JsonReply(200, kTypes));
  // No types is not an error: the headings are printed without rows, each as wide as itself plus
  // three spaces.
  Expect(Run({"storage-types"}),
         "Listing storage types in region eu-de...\n"
         "Type   Description   \n");
  service_.Expect("GET", kStorageTypes, JsonReply(200, kTypes));
  // A region without types is null in JSON, unlike the empty array that volumes --long gives when
  // it has nothing to show.
  Expect(Run({"storage-types", "--json"}), "null\n");

  service_.Expect("GET", kStorageTypes, ErrorReply(500, "down"));
  Expect(
      Run({"storage-types", "--json"}),
      Failed("[GET /broker/v1/storage-types][500] serviceBrokerStoragetypesGetInternalServerError"
             "  &{Code:500 Description:d Error:e Message:down}"),
      Failed("Failed to list storage types."), 1);
}

// --- the sample data, as the README walks through it ----------------------

TEST_F(VolumeCommandsTest, TheSampleVolumesCanBeCreatedAttachedDetachedAndDeleted) {
  // The service now answers from sample data that the commands change, so the steps below build on
  // one another and their order matters.
  testing_support::ServeSampleData(service_);
  // Runs a step that has to succeed and hands back its standard output. A failing step does not
  // stop the test, so later failures may be a consequence of the first.
  auto run = [&](const std::vector<std::string>& args) {
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  };
  // The leading line end ties the match to the start of a row, so the text cannot be found in the
  // middle of another one.
  EXPECT_THAT(run({"storage-types"}), ::testing::HasSubstr("\ntier3   3 IOPS/GB   \n"));
  EXPECT_THAT(run({"instance-list-volumes", "inst-0002"}),
              ::testing::HasSubstr("\nvol-data-0002   db-1-data   /wcloud/v1/"));
  // The service gives the new volume the next id, vol-data-0003. The steps after this one use the
  // name scratch, and the listing by instance shows that both mean the same volume.
  EXPECT_THAT(run({"volume-create", "scratch", "--type", "tier3", "--size", "10"}),
              ::testing::HasSubstr("\nID          vol-data-0003   \n"));
  // The output is not needed here; the effect shows in the next listing, where the volume is
  // in-use.
  run({"volume-attach", "scratch", "--instance", "inst-0001"});
  // "scratch" is followed by 6 spaces: the column is 10 characters wide plus the gap of 3, so a
  // longer name is listed for this instance as well.
  EXPECT_THAT(run({"instance-list-volumes", "inst-0001", "--long"}),
              ::testing::HasSubstr("\nvol-data-0003   scratch      tier3     in-use "));
  // Undoes the attach, which the next step confirms: the state is back from in-use to available
  // before the volume is deleted.
  run({"volume-detach", "scratch", "--instance", "inst-0001"});
  EXPECT_THAT(run({"volume", "scratch"}), ::testing::HasSubstr("\nStatus      available   \n"));
  EXPECT_EQ(run({"volume-delete", "scratch"}),
            Progress("Deleting volume scratch") + "OK\nVolume ID scratch is deleted.\n");
  // The full listing shows that the delete took effect in the service and was not just reported.
  EXPECT_THAT(run({"volumes"}), ::testing::Not(::testing::HasSubstr("scratch")));
}

}  // namespace
