// The image commands run by the built program in its local mode, against
// the fake service on 127.0.0.1:8080.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_service_samples.hpp"
#include "support/service_commands.hpp"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::ErrorReply;
using testing_support::Failed;
using testing_support::JsonReply;
using testing_support::ProgramResult;
using testing_support::Progress;
using testing_support::ServiceRequest;

// Base path of the image requests that belong to one cloud instance. The failure texts expected
// further down show the same route with {cloud_instance_id} in place of the identifier.
constexpr char kImages[] = "/wcloud/v1/cloud-instances/0c9d7e2a-41f6-4b8c-9a57-2e1c3d4f5a6b/images";
// The catalogue path has no cloud instance segment. A long catalogue listing appends the image
// identifier to it, as in /wcloud/v1/images/c-1.
constexpr char kCatalogue[] = "/wcloud/v1/images";
// Joins a suffix, leading slash included, to kImages: At("/img-1/export") gives
// ".../images/img-1/export". The view is converted first because a const char* and a string_view
// have no operator+.
std::string At(std::string_view rest) { return kImages + std::string(rest); }

// Expected after a reply of status 401 to the request a command depends on, in place of the
// operation and error record that other statuses produce.
constexpr char kReloginMessage[] =
    "Failed to authenticate to Velto Cloud Wexor Infrastructure Service. Please try logging into "
    "the CLI again.";

// Several values differ on purpose from what kImageTable shows: the size 1234 is rounded,
// ".5+02:00" gains two digits, and the endianness and state have no row at all. The description
// carries <, > and & to show that tables print them unescaped.
constexpr char kImage[] = R"({"imageID": "img-1", "name": "tarnos-7.4", "size": 1234,
  "specifications": {"architecture": "ppc64", "containerFormat": "bare", "diskFormat": "raw",
    "endianness": "big-endian", "hypervisorType": "phyp", "imageType": "stock",
    "operatingSystem": "tarnos"},
  "creationDate": "2026-04-01T08:00:00.5+02:00", "lastUpdateDate": "2026-04-02T09:30:00Z",
  "description": "Tarnos <7.4> & more", "state": "active"})";

// Headings are padded to the longest one plus three spaces: "Container Format" has 16 characters,
// so values start after 19. The value column is not padded, and each line ends in three spaces.
// The first line is a row with an empty heading and an empty value.
constexpr char kImageTable[] =
    "                      \n"
    "Image              img-1   \n"
    "Name               tarnos-7.4   \n"
    "Arch               ppc64   \n"
    "Container Format   bare   \n"
    "Disk Format        raw   \n"
    "Hypervisor         phyp   \n"
    "Type               stock   \n"
    "OS                 tarnos   \n"
    "Size               1.23E+03   \n"
    "Created            2026-04-01T08:00:00.500+02:00   \n"
    "Last Updated       2026-04-02T09:30:00.000Z   \n"
    "Description        Tarnos <7.4> & more   \n";

// An image with its identifier alone: no specifications, size or dates.
constexpr char kBareImageTable[] =
    "                      \n"
    "Image              img-2   \n"
    "Name               -   \n"
    "Arch               -   \n"
    "Container Format   -   \n"
    "Disk Format        -   \n"
    "Hypervisor         -   \n"
    "Type               -   \n"
    "OS                 -   \n"
    "Size               -   \n"
    "Created            -   \n"
    "Last Updated       -   \n"
    "Description           \n";

// The reply behind this holds imageID alone, so the nulls are the fields that are printed even
// when absent. Absent fields such as description, specifications and state are left out instead.
// Keys come in alphabetical order, indented by four spaces.
constexpr char kBareImageJson[] =
    "{\n"
    "    \"creationDate\": null,\n"
    "    \"imageID\": \"img-2\",\n"
    "    \"lastUpdateDate\": null,\n"
    "    \"name\": null,\n"
    "    \"servers\": null,\n"
    "    \"size\": null,\n"
    "    \"storageType\": null,\n"
    "    \"volumes\": null\n"
    "}\n";

// The second reference lacks both name and href, so a single listing covers full cells and dashes.
constexpr char kTwoReferences[] = R"({"images": [
  {"imageID": "img-1", "name": "tarnos-7.4", "href": "/h/img-1"},
  {"imageID": "img-2"}]})";

// Builds the error record that ends a failure text, with d and e fixed to go with the replies made
// by ErrorReply. ErrorRecord(404, "gone") gives "&{Code:404 Description:d Error:e Message:gone}".
std::string ErrorRecord(int status, std::string_view message) {
  return "&{Code:" + std::to_string(status) +
         " Description:d Error:e Message:" + std::string(message) + "}";
}

// Fixture for the image commands. A test registers replies on service_, runs the program, and then
// compares its two output streams, its exit status and the requests that arrived. Requests add up
// over all runs of one test, so the expected counts are totals.
class ImageCommandsTest : public testing_support::ServiceCommandsTest {
 protected:
  // The requests the service received, each checked for the credentials
  // that every request carries.
  std::vector<ServiceRequest> Requests() {
    // One snapshot serves both the header checks and the caller, so the returned list is exactly
    // the one that was checked.
    const std::vector<ServiceRequest> requests = service_.requests();
    for (const ServiceRequest& r : requests) {
      // These have to be EXPECT checks: the ASSERT macros of GoogleTest return without a value and
      // do not compile in a function that returns a vector. The target is printed to tell which
      // request differed.
      EXPECT_EQ(r.Header("Authorization"), StoredToken(session_)) << r.target;
      EXPECT_EQ(r.Header("CRN"), testing_support::kSampleServiceCRN) << r.target;
    }
    return requests;
  }
  // Compares the complete standard output, trailing spaces included, and requires standard error
  // to be empty. A warning on standard error therefore fails a test that uses this helper.
  void ExpectSuccess(const ProgramResult& run, const std::string& out) {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }

  // The output of a run that succeeds with nothing on standard error.
  std::string Succeeds(const std::vector<std::string>& args) {
    // For tests that match only part of the output. Both streams are attached to the status check
    // because the caller sees standard output alone.
    const ProgramResult run = Run(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
  }

  // The error text itself is expected on standard output. Only create, import and export pass err,
  // since they add a heading on standard error.
  void ExpectFailure(const ProgramResult& run, const std::string& out,
                     const std::string& err = "") {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, 1);
  }
};

// --- images and image-list-catalog ----------------------------------------

TEST_F(ImageCommandsTest, BothListingsShowTheReferencesAndIgnoreArguments) {
  // Each column is as wide as its longest cell plus three spaces, except the last, which is not
  // padded: "Address" is followed by three spaces although "/h/img-1" is longer.
  const std::string table =
      "ID      Name         Address   \n"
      "img-1   tarnos-7.4   /h/img-1   \n"
      "img-2   -            -   \n";
  // The surplus argument must neither cause an error nor change the request; both commands print
  // the same progress text and the same table.
  service_.Expect("GET", kImages, JsonReply(200, kTwoReferences));
  ExpectSuccess(Run({"images", "extra"}), Progress("Listing images") + table);
  service_.Expect("GET", kCatalogue, JsonReply(200, kTwoReferences));
  ExpectSuccess(Run({"image-list-catalog", "extra"}), Progress("Listing images") + table);
  const std::vector<ServiceRequest> requests = Requests();
  // ASSERT stops the test here if a request is missing, since requests[1] would otherwise read
  // past the end of the vector.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, kCatalogue);
  EXPECT_EQ(requests[1].body, "");
}

TEST_F(ImageCommandsTest, ListingJsonIsTheWholeReplyUnderItsOneKeyPayload) {
  service_.Expect("GET", kCatalogue,
                  JsonReply(200, R"({"images": [{"imageID": "img-1", "name": "a<b"}]})"));
  // With --json the progress line is gone, so standard output holds the JSON document alone. Every
  // reference field appears, with null for those the reply lacks.
  const ProgramResult run = Run({"image-list-catalog", "--json"});
  ExpectSuccess(run,
                "{\n"
                "    \"Payload\": {\n"
                "        \"images\": [\n"
                "            {\n"
                "                \"creationDate\": null,\n"
                "                \"description\": null,\n"
                "                \"href\": null,\n"
                "                \"imageID\": \"img-1\",\n"
                "                \"lastUpdateDate\": null,\n"
                "                \"name\": \"a\\u003cb\",\n"
                "                \"specifications\": null,\n"
                "                \"state\": null,\n"
                "                \"storageType\": null\n"
                "            }\n"
                "        ]\n"
                "    }\n"
                "}\n");
}

TEST_F(ImageCommandsTest, LongListingWarnsForTheImageItCannotFetchAndShowsTheOthers) {
  // The image that fails stands between two that succeed, which shows that the loop goes on after
  // a failure and keeps the order of the listing.
  service_.Expect("GET", kImages, JsonReply(200, R"({"images": [
      {"imageID": "img-1"}, {"imageID": "img-9"}, {"imageID": "img-2"}]})"));
  service_.Expect("GET", At("/img-1"), JsonReply(200, kImage))
      .Expect("GET", At("/img-9"), ErrorReply(404, "gone"))
      .Expect("GET", At("/img-2"), JsonReply(200, R"({"imageID": "img-2"})"));
  // Without --json the warning goes to standard output, between the progress line and the table,
  // and the run still ends with status 0. The absent description of img-2 is an empty cell, while
  // its other absent values are dashes.
  ExpectSuccess(
      Run({"images", "--long"}),
      Progress("Listing images") +
          "Unable to fetch details for image img-9\n"
          "Image   Name         Arch    Container Format   Disk Format   Hypervisor   Type    "
          "OS       Created                         Last Updated               Description   \n"
          "img-1   tarnos-7.4   ppc64   bare               raw           phyp         stock   "
          "tarnos   2026-04-01T08:00:00.500+02:00   2026-04-02T09:30:00.000Z   Tarnos <7.4> & "
          "more   \n"
          "img-2   -            -       -                  -             -            -       "
          "-        -                               -                             \n");
  // One request for the listing and one for each of the three images, including the one that
  // failed.
  EXPECT_EQ(Requests().size(), 4u);
}

TEST_F(ImageCommandsTest, CatalogueLongFetchesFromTheCatalogueAndAllFailuresLeaveNothing) {
  service_.Expect("GET", kCatalogue,
                  JsonReply(200, R"({"images": [{"imageID": "c-1"}, {"imageID": "c-2"}]})"));
  // The details must come from the catalogue path, not from the cloud instance. A 401 for a single
  // image gives the same warning as a 500 and does not ask the user to log in again.
  service_.Expect("GET", "/wcloud/v1/images/c-1", ErrorReply(500, "down"))
      .Expect("GET", "/wcloud/v1/images/c-2", ErrorReply(401, "expired"));
  // With no image fetched, the heading row is still printed and the status stays 0.
  ExpectSuccess(
      Run({"image-list-catalog", "--long"}),
      Progress("Listing images") +
          "Unable to fetch details for image c-1\n"
          "Unable to fetch details for image c-2\n"
          "Image   Name   Arch   Container Format   Disk Format   Hypervisor   Type   OS   "
          "Created   Last Updated   Description   \n");

  service_.Expect("GET", kCatalogue, JsonReply(200, R"({"images": [{"imageID": "c-1"}]})"));
  service_.Expect("GET", "/wcloud/v1/images/c-1", ErrorReply(500, "down"));
  // With --json the warning moves to standard error, so that standard output remains valid JSON.
  // An empty result is "[]", not null.
  Expect(Run({"image-list-catalog", "--long", "--json"}), "[]\n",
         "Unable to fetch details for image c-1\n");
  // Three requests from the first run, a listing and two details, plus two from the second.
  EXPECT_EQ(Requests().size(), 5u);
}

TEST_F(ImageCommandsTest, LongJsonIsAnArrayOfTheFetchedImages) {
  service_.Expect("GET", kImages, JsonReply(200, R"({"images": [{"imageID": "img-2"}]})"));
  service_.Expect("GET", At("/img-2"), JsonReply(200, R"({"imageID": "img-2"})"));
  const ProgramResult run = Run({"images", "--long", "--json"});
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 can match only at the start, so a result of 0 means that the output
  // begins with this text. No progress line may come before the array.
  EXPECT_EQ(run.out.rfind("[\n    {\n", 0), 0u) << run.out;
  EXPECT_THAT(run.out, HasSubstr("        \"imageID\": \"img-2\""));
  EXPECT_THAT(run.out, EndsWith("\n    }\n]\n"));
}

TEST_F(ImageCommandsTest, ListingFailuresAreReportedWithoutAHeading) {
  service_.Expect("GET", kImages, ErrorReply(500, "down"));
  // With --json there is no progress line, yet the failure is still plain text on standard output.
  // Standard error must stay empty, because the listings add no heading of their own.
  ExpectFailure(Run({"images", "--json"}),
                Failed("[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/images][500] "
                       "wcloudCloudinstancesImagesGetallInternalServerError  " +
                       ErrorRecord(500, "down")));
  // Without --json the progress line has already been printed when the reply arrives, so it
  // precedes the failure.
  service_.Expect("GET", kCatalogue, ErrorReply(401, "expired"));
  ExpectFailure(Run({"image-list-catalog"}), Progress("Listing images") + Failed(kReloginMessage));
}

// --- image ----------------------------------------------------------------

TEST_F(ImageCommandsTest, ImageShowsItsDetailsWithTheSizeInThreeDigits) {
  // The argument goes into the path as typed, so a name works as well as an identifier; the Image
  // row shows img-1 from the reply. The size 1234 appears as 1.23E+03, which keeps three
  // significant digits.
  service_.Expect("GET", At("/tarnos-7.4"), JsonReply(200, kImage));
  ExpectSuccess(Run({"image", "tarnos-7.4"}), Progress("Getting image tarnos-7.4") + kImageTable);
  EXPECT_EQ(OnlyRequest().target, At("/tarnos-7.4"));
}

TEST_F(ImageCommandsTest, ImageWithoutSpecificationsOrDatesShowsDashes) {
  service_.Expect("GET", At("/img-2"), JsonReply(200, R"({"imageID": "img-2"})"));
  // Absent values become dashes except the description, whose cell stays empty.
  ExpectSuccess(Run({"image", "img-2"}), Progress("Getting image img-2") + kBareImageTable);
}

TEST_F(ImageCommandsTest, ImageJsonPrintsThePayloadAloneAndFailuresStillShow) {
  service_.Expect("GET", At("/img-2"), JsonReply(200, R"({"imageID": "img-2"})"));
  // A single image is printed without the "Payload" wrapper that the listings have.
  ExpectSuccess(Run({"image", "img-2", "--json"}), kBareImageJson);

  service_.Expect("GET", At("/img-3"), ErrorReply(404, "no such image"));
  ExpectFailure(Run({"image", "img-3", "--json"}),
                Failed("[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/images/{image_id}]"
                       "[404] wcloudCloudinstancesImagesGetNotFound  " +
                       ErrorRecord(404, "no such image")));
}

TEST_F(ImageCommandsTest, ImageInTheHostLocaleTranslatesHeadingsAndMessages) {
  // The program runs on its own and reads its session from the configuration directory, so the
  // changed locale must be written there before the run. Setting it in session_ alone would have
  // no effect on the output.
  session_.locale = "de_DE";
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  service_.Expect("GET", At("/img-2"), JsonReply(200, R"({"imageID": "img-2"})"));
  // The columns line up by characters and not by bytes: "Größe" counts as five although it takes
  // seven bytes in UTF-8. The longest heading now has 20 characters, so values start after 23.
  ExpectSuccess(Run({"image", "img-2"}),
                "Image img-2 wird unter dem Konto Sample Account als Benutzer user@example.com "
                "abgerufen...\n"
                "                          \n"
                "Image                  img-2   \n"
                "Name                   -   \n"
                "Architektur            -   \n"
                "Containerformat        -   \n"
                "Plattenformat          -   \n"
                "Hypervisor             -   \n"
                "Typ                    -   \n"
                "Betriebssystem         -   \n"
                "Größe                  -   \n"
                "Erstellt               -   \n"
                "Zuletzt aktualisiert   -   \n"
                "Beschreibung              \n");
  // The missing argument is found before any request, so no reply is registered. The heading that
  // is FAILED in English is translated along with the message.
  ExpectFailure(Run({"image-import"}), "FEHLGESCHLAGEN\nImagename ist erforderlich\n\n");
}

// --- image-create ---------------------------------------------------------

TEST_F(ImageCommandsTest, CreateCopiesFromTheCatalogueAndNamesTheReplyStatus) {
  // Status 201 means that the image was created; status 200, used below, means that it was there
  // before. Only the sentence above the table differs.
  service_.Expect("POST", kImages, JsonReply(201, kImage));
  ExpectSuccess(Run({"image-create", "img-1"}), Progress("Creating new image from img-1") +
                                                    "Image created from img-1.\n" + kImageTable);
  const ServiceRequest request = OnlyRequest();
  EXPECT_EQ(request.Header("Content-Type"), "application/json");
  // The source "root-project" is filled in by the program, and the body ends with a newline.
  EXPECT_EQ(request.body, "{\"imageID\":\"img-1\",\"source\":\"root-project\"}\n");

  // The sentence names the argument img-1, while the table shows the image of the reply, img-2.
  service_.Expect("POST", kImages, JsonReply(200, R"({"imageID": "img-2"})"));
  ExpectSuccess(Run({"image-create", "img-1"}), Progress("Creating new image from img-1") +
                                                    "Image from image img-1 already exists.\n" +
                                                    kBareImageTable);

  // Under --json the sentence is left out, so both statuses give the same output.
  for (const int status : {200, 201}) {
    service_.Expect("POST", kImages, JsonReply(status, R"({"imageID": "img-2"})"));
    ExpectSuccess(Run({"image-create", "img-1", "--json"}), kBareImageJson);
  }
}

TEST_F(ImageCommandsTest, CreateFailuresShowTheHeadingOnStandardError) {
  // The heading is expected on standard error while the cause goes to standard output, so the two
  // are passed to ExpectFailure separately.
  const std::string heading = Failed("Failed to create image.");
  service_.Expect("POST", kImages, ErrorReply(409, "exists elsewhere"));
  ExpectFailure(Run({"image-create", "img-1"}),
                Progress("Creating new image from img-1") +
                    Failed("[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/images][409] "
                           "wcloudCloudinstancesImagesPostConflict  " +
                           ErrorRecord(409, "exists elsewhere")),
                heading);
  service_.Expect("POST", kImages, ErrorReply(401, "expired"));
  // Neither --json nor a 401 suppresses the heading; only the progress line disappears.
  ExpectFailure(Run({"image-create", "img-1", "--json"}), Failed(kReloginMessage), heading);
}

// --- image-import ---------------------------------------------------------

TEST_F(ImageCommandsTest, ImportGivenOnlyItsNameSendsTheNameAndTheSource) {
  service_.Expect("POST", kImages, JsonReply(201, R"({"imageID": "img-2"})"));
  // With no image path given, the progress text keeps its empty place, hence the two spaces after
  // "from".
  ExpectSuccess(Run({"image-import", "my-image"}),
                "Importing image from  into account Sample Account as user user@example.com...\n"
                "Import of image my-image started successfully. View the image details to check "
                "status.\n" +
                    std::string(kBareImageTable));
  // Flags that were not given are left out of the body. An export differs: it sends its access key
  // and bucket even when they are empty.
  EXPECT_EQ(OnlyRequest().body, "{\"imageName\":\"my-image\",\"source\":\"url\"}\n");
}

TEST_F(ImageCommandsTest, ImportSendsEveryFlagAndNeverShowsTheKeys) {
  // All three runs below share these arguments, so the differences between them come from the
  // reply and the environment alone.
  const std::vector<std::string> import = {
      "image-import", "my-image",   "--image-path", "store.example/bucket/a.ova",
      "--os-type",    "orvos",      "--access-key", "AK-9f3e",
      "--secret-key", "SK-77c1d0ab"};
  const std::string progress =
      "Importing image from store.example/bucket/a.ova into account Sample Account as user "
      "user@example.com...\n";
  service_.Expect("POST", kImages, JsonReply(200, R"({"imageID": "img-2"})"));
  ExpectSuccess(Run(import),
                progress + "Image my-image already exists.\n" + std::string(kBareImageTable));
  // The keys are in alphabetical order, whatever the order of the flags.
  EXPECT_EQ(OnlyRequest().body, R"({"accessKey":"AK-9f3e","imageName":"my-image",)"
                                R"("imagePath":"store.example/bucket/a.ova","osType":"orvos",)"
                                R"("secretKey":"SK-77c1d0ab","source":"url"})"
                                "\n");

  // A failure shows neither key; the trace of the request hides the secret one.
  service_.Expect("POST", kImages, ErrorReply(400, "bad path"));
  ExpectFailure(Run(import),
                progress + Failed("[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/images]"
                                  "[400] wcloudCloudinstancesImagesPostBadRequest  " +
                                  ErrorRecord(400, "bad path")),
                Failed("Failed to import image."));
  service_.Expect("POST", kImages, ErrorReply(400, "bad path"));
  // Calls home_.Run directly because tracing is switched on through the environment; the local
  // mode then has to be named here too.
  const ProgramResult traced =
      home_.Run(import, {{"WCLOUD_LOCAL", "1"}, {"VELTOCLOUD_TRACE", "true"}});
  // This check gives the next one its meaning: a run that traced nothing would also be free of the
  // secret key.
  EXPECT_THAT(traced.err, HasSubstr("\"secretKey\":\"[PRIVATE DATA HIDDEN]\""));
  EXPECT_THAT(traced.err + traced.out, Not(HasSubstr("SK-77c1d0ab")));
}

// --- image-export ---------------------------------------------------------

TEST_F(ImageCommandsTest, ExportWithoutFlagsStillSendsTheBucketAndAccessKey) {
  service_.Expect("POST", At("/img-1/export"), JsonReply(202, "{}"));
  ExpectSuccess(Run({"image-export", "img-1"}),
                "Exporting image img-1 from account Sample Account as user user@example.com...\n"
                "OK\n"
                "Export for image img-1 started.\n");
  // The access key and bucket are sent as empty strings, while the region and secret key are left
  // out when not given.
  EXPECT_EQ(OnlyRequest().body, "{\"accessKey\":\"\",\"bucketName\":\"\"}\n");
}

TEST_F(ImageCommandsTest, ExportJsonLeavesOutTheProgressLineButNotTheResult) {
  service_.Expect("POST", At("/img-1/export"), JsonReply(202, R"({"status": "queued"})"));
  // An export prints no JSON even with --json: the flag removes the progress line, and the
  // "queued" status of the reply is not shown.
  ExpectSuccess(Run({"image-export", "img-1", "--json", "--bucket", "b1", "--region", "us-east",
                     "--access-key", "AK-9f3e", "--secret-key", "SK-77c1d0ab"}),
                "OK\nExport for image img-1 started.\n");
  EXPECT_EQ(OnlyRequest().body, R"({"accessKey":"AK-9f3e","bucketName":"b1","region":"us-east",)"
                                R"("secretKey":"SK-77c1d0ab"})"
                                "\n");
}

TEST_F(ImageCommandsTest, ExportFailuresShowTheHeadingOnStandardError) {
  service_.Expect("POST", At("/img-1/export"), ErrorReply(404, "no bucket"));
  // Standard output holds the progress line and the cause; the heading that names the export is on
  // standard error.
  ExpectFailure(
      Run({"image-export", "img-1", "--secret-key", "SK-77c1d0ab"}),
      "Exporting image img-1 from account Sample Account as user user@example.com...\n" +
          Failed("[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/images/"
                 "{image_id}/export][404] wcloudCloudinstancesImagesExportPostNotFound  " +
                 ErrorRecord(404, "no bucket")),
      Failed("Failed to export image."));
}

// --- errors before any request --------------------------------------------

TEST_F(ImageCommandsTest, NotExactlyOneArgumentFailsAndSendsNothing) {
  // Covers too few and too many arguments, with and without flags. An import asks for a name, the
  // others for an identifier.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"image"}, "Image ID is required"},
      {{"image", "a", "b", "--json"}, "Image ID is required"},
      {{"image-create"}, "Image ID is required"},
      {{"image-export", "a", "b", "--bucket", "b1"}, "Image ID is required"},
      {{"image-delete", "a", "b"}, "Image ID is required"},
      {{"image-import", "--image-path", "p"}, "Image name is required"},
      {{"image-import", "a", "b"}, "Image name is required"},
  };
  // No progress line is expected, so the arguments are counted before it is printed.
  for (const auto& c : cases) ExpectFailure(Run(c.args), Failed(c.message));
  EXPECT_TRUE(service_.requests().empty());
}

// An identifier that would climb out of the image's path is refused before
// anything is sent, so a deletion can never reach the cloud instance itself.
TEST_F(ImageCommandsTest, DotSegmentsAndEmptyIdentifiersSendNothing) {
  for (const std::string id : {"..", ".", ""}) {
    // The progress line comes first here, unlike in the argument count errors, so the identifier
    // is refused at a later step. For the empty identifier the line reads "Deleting image " with
    // nothing after it.
    ExpectFailure(Run({"image-delete", id}),
                  Progress("Deleting image " + id) +
                      Failed(R"(path parameter image_id must not be empty, "." or "..")"));
  }
  EXPECT_TRUE(service_.requests().empty());
}

// --- the sample service ---------------------------------------------------

TEST_F(ImageCommandsTest, TheSampleImagesCanBeCopiedImportedExportedAndDeleted) {
  // The steps below run in order against one service: the image is copied before it is looked up
  // by name, and my-app is imported before it is deleted.
  testing_support::ServeSampleData(service_);
  EXPECT_THAT(Succeeds({"images"}),
              HasSubstr("\nimg-orvos-73   orvos-7.3   /wcloud/v1/cloud-instances/"));
  EXPECT_THAT(Succeeds({"image-list-catalog"}),
              HasSubstr("\nimg-tarnos-74   tarnos-7.4   /wcloud/v1/images/img-tarnos-74   \n"));
  EXPECT_THAT(Succeeds({"image-create", "img-tarnos-74"}),
              HasSubstr("\nImage created from img-tarnos-74.\n"));
  EXPECT_THAT(Succeeds({"image", "tarnos-7.4"}), HasSubstr("\nSize               1.23E+03   \n"));
  EXPECT_THAT(Succeeds({"image-import", "my-app", "--image-path", "store.example/apps/my-app.ova",
                        "--os-type", "tarnos", "--access-key", "ak", "--secret-key", "sk"}),
              HasSubstr("\nImport of image my-app started successfully."));
  EXPECT_THAT(Succeeds({"image-export", "img-orvos-72", "--bucket", "backups", "--region",
                        "us-east", "--access-key", "ak", "--secret-key", "sk"}),
              HasSubstr("\nOK\nExport for image img-orvos-72 started.\n"));
  EXPECT_THAT(Succeeds({"image-delete", "my-app"}), HasSubstr("\nOK\nImage my-app is deleted.\n"));
  // Listing again shows that the deletion changed what the service holds, not only what the
  // program reported.
  EXPECT_THAT(Succeeds({"images"}), Not(HasSubstr("my-app")));
}

}  // namespace
