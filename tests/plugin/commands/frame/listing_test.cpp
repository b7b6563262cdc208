#include "plugin/commands/frame/listing.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/w_cloud_volumes/w_cloud_volumes_client.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "support/colors.hpp"
#include "support/fake_service_samples.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::frame {
namespace {

using testing_support::JsonReply;
namespace vms = client::w_cloud_w_vm_instances;
namespace vols = client::w_cloud_volumes;

using testing_support::kSampleInstances;

struct ListedProbe : Handler {};

using ProbeListing =
    Listing<&vms::Client::WcloudWvminstancesGetall, &models::WVMInstances::WvmInstances,
            &vms::Client::WcloudWvminstancesGet>;

std::vector<Column<models::WVMInstanceReference>> ListedReferenceColumns() {
  return {{"ID", Field(&models::WVMInstanceReference::WvmInstanceID, utils::PAtoA)}};
}
std::vector<Column<models::WVMInstance>> ListedColumns() {
  using models::WVMInstance;
  return {{"Name", Field(&WVMInstance::ServerName, utils::PAtoA)},
          {"Status", Field(&WVMInstance::Status, utils::PAtoA), Where::kDetailOnly}};
}

// A listing of server instances by their names, with its failure heading.
constexpr ProbeListing ProbesListed(FetchPolicy policy) {
  return {
      .progress = "Listing probes",
      .failure = "Failed to list probes.",
      .long_help = "Retrieve every probe",
      .id = &models::WVMInstanceReference::WvmInstanceID,
      .get_id = &vms::WcloudWvminstancesGetParams::WvmInstanceID,
      .short_columns = ListedReferenceColumns,
      .long_columns = ListedColumns,
      .policy = policy,
      .warning = "Unable to fetch {{.ID}}",
      .warning_key = "ID",
      .without_id = "listed without its id",
  };
}
constexpr ProbeListing kSkipping = ProbesListed(FetchPolicy::kSkipFailures);
constexpr ProbeListing kStopping = ProbesListed(FetchPolicy::kStopAtFailure);

// A listing of one server instance's volumes, which its argument names.
using AttachedListing =
    Listing<&vols::Client::WcloudWvminstancesVolumesGetall, &models::Volumes::Volumes,
            &vols::Client::WcloudCloudinstancesVolumesGet>;
std::vector<Column<models::VolumeReference>> AttachedReferenceColumns() {
  return {{"ID", Field(&models::VolumeReference::VolumeID, utils::PAtoA)}};
}
std::vector<Column<models::Volume>> AttachedColumns() {
  return {{"Name", Field(&models::Volume::Name, utils::PAtoA)}};
}
constexpr AttachedListing kAttached = {
    .progress = "Listing probes of {{.Of}} as {{.Username}}",
    .long_help = "Retrieve every probe",
    .argument = &vols::WcloudWvminstancesVolumesGetallParams::WvmInstanceID,
    .required = "Probe ID is required",
    .argument_key = "Of",
    .id = &models::VolumeReference::VolumeID,
    .get_id = &vols::WcloudCloudinstancesVolumesGetParams::VolumeID,
    .short_columns = AttachedReferenceColumns,
    .long_columns = AttachedColumns,
};

class ListingTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  // The listing run as its row runs it, with `flags`: its standard output
  // and error, and whether it failed.
  template <auto list, auto references, auto get>
  std::string Run(const Listing<list, references, get>& listing,
                  std::map<std::string, cli::FlagValue, std::less<>> flags,
                  std::vector<std::string> args = {}) {
    out.Clear();
    err.Clear();
    const base::Error e =
        List(listing).On(probe, cli::Invocation("probes", std::move(args), std::move(flags)));
    return out.text() + "|" + err.text() + (e ? "|failed" : "|ok");
  }
  std::string Run(FetchPolicy policy, std::map<std::string, cli::FlagValue, std::less<>> flags) {
    return Run(policy == FetchPolicy::kSkipFailures ? kSkipping : kStopping, std::move(flags));
  }

  ListedProbe probe = Make<ListedProbe>();
};

// The step reads --long, with the listing's own help, and then --json; the
// row lists neither.
TEST(ListStep, ReadsLongWithTheListingsHelpThenJSON) {
  std::vector<std::string> flags;
  for (const FlagRow& flag : List(kSkipping).StepFlags()) {
    flags.push_back(std::string(flag.name) + ":" + std::string(flag.help) +
                    (flag.kind == cli::FlagKind::kBool ? ":switch" : ":value"));
  }
  EXPECT_THAT(flags, ::testing::ElementsAre("long:Retrieve every probe:switch",
                                            "json:Format output in JSON:switch"));
}

// Without --long the listing shows its references; the items are not
// fetched, whatever the policy.
TEST_F(ListingTest, TheShortListingShowsTheReferencesAndFetchesNothing) {
  const char* listing = R"({"wvmInstances": [{"wvmInstanceID": "a"}, {}, null]})";
  for (FetchPolicy policy : {FetchPolicy::kSkipFailures, FetchPolicy::kStopAtFailure}) {
    service.Expect("GET", kSampleInstances, JsonReply(200, listing));
    EXPECT_EQ(Run(policy, {}), "Listing probes\nID   \na   \n-   \n-   \n||ok");
    service.Expect("GET", kSampleInstances, JsonReply(200, listing));
    const std::string json = Run(policy, {{"json", true}});
    EXPECT_THAT(json, ::testing::StartsWith("{\n    \"Payload\": {\n        \"wvmInstances\""));
    EXPECT_THAT(json, ::testing::EndsWith("            null\n        ]\n    }\n}\n||ok"));
  }
  EXPECT_EQ(service.requests().size(), 4u);
}

// The same listing under each policy: one without an identifier and one
// that cannot be fetched are skipped with their warnings, or the first of
// them fails the command under the listing's heading and nothing after it
// is asked for.
TEST_F(ListingTest, TheFetchPolicyDecidesWhatAnItemThatCannotBeFetchedDoes) {
  const std::string a = std::string(kSampleInstances) + "/a";
  const std::string b = std::string(kSampleInstances) + "/b";
  const char* name = R"({"serverName": "A", "status": "ACTIVE"})";
  const std::string b_failed =
      "FAILED\n[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/"
      "{wvm_instance_id}][500] wcloudWvminstancesGetInternalServerError  &{Code:0 Description: "
      "Error: Message:}\n\n";
  const char* heading = "FAILED\nFailed to list probes.\n\n";

  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "a"}, {},
                                   {"wvmInstanceID": "b"}]})"));
  service.Expect("GET", a, JsonReply(200, name)).Expect("GET", b, JsonReply(500, "{}"));
  EXPECT_EQ(Run(FetchPolicy::kSkipFailures, {{"long", true}}),
            "Listing probes\nUnable to fetch -\nUnable to fetch b\nName   \nA   \n||ok");

  // With --json standard output holds the array alone, the warnings go to
  // standard error.
  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "a"}, {},
                                   {"wvmInstanceID": "b"}]})"));
  service.Expect("GET", a, JsonReply(200, name)).Expect("GET", b, JsonReply(500, "{}"));
  const std::string json = Run(FetchPolicy::kSkipFailures, {{"long", true}, {"json", true}});
  EXPECT_THAT(json, ::testing::StartsWith("[\n    {\n"));
  EXPECT_THAT(json, ::testing::HasSubstr("\n        \"serverName\": \"A\",\n"));
  EXPECT_THAT(json, ::testing::EndsWith("\n    }\n]\n|Unable to fetch -\nUnable to fetch b\n|ok"));

  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "a"}, {},
                                   {"wvmInstanceID": "b"}]})"));
  service.Expect("GET", a, JsonReply(200, name));
  EXPECT_EQ(
      Run(FetchPolicy::kStopAtFailure, {{"long", true}}),
      "Listing probes\nFAILED\nlisted without its id\n\n|" + std::string(heading) + "|failed");

  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "b"},
                                   {"wvmInstanceID": "a"}]})"));
  service.Expect("GET", b, JsonReply(500, "{}"));
  EXPECT_EQ(Run(FetchPolicy::kStopAtFailure, {{"long", true}, {"json", true}}),
            b_failed + "|" + heading + "|failed");

  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "a"}]})"));
  service.Expect("GET", a, JsonReply(200, name));
  EXPECT_EQ(Run(FetchPolicy::kStopAtFailure, {{"long", true}}),
            "Listing probes\nName   \nA   \n||ok");
}

TEST_F(ListingTest, AFailedListIsShownUnderTheListingsHeading) {
  service.Expect("GET", kSampleInstances, JsonReply(400, "{}"));
  EXPECT_EQ(Run(FetchPolicy::kSkipFailures, {{"long", true}}),
            "Listing probes\nFAILED\n[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/"
            "wvm-instances][400] wcloudWvminstancesGetallBadRequest  &{Code:0 Description: Error: "
            "Message:}\n\n|FAILED\nFailed to list probes.\n\n|failed");
}

// A listing of one object's items takes exactly one argument, before any
// line or request; the argument reaches the service in the declared
// parameter as typed and shows in the progress line in the entity-name
// colour, which --json leaves out.
TEST_F(ListingTest, AListingOfOneObjectsItemsTakesItsOneArgument) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    EXPECT_EQ(Run(kAttached, {}, args), "FAILED\nProbe ID is required\n\n||failed");
  }
  EXPECT_TRUE(service.requests().empty());

  testing_support::ScopedColors colors(true);
  const std::string attached = std::string("/wcloud/v1/cloud-instances/") +
                               testing_support::kSampleCloudInstanceID +
                               "/wvm-instances/p%251/volumes";
  const char* listing = R"({"volumes": [{"volumeID": "v-1"}]})";
  service.Expect("GET", attached, JsonReply(200, listing));
  const std::string shown = Run(kAttached, {}, {"p%1"});
  EXPECT_THAT(shown,
              ::testing::StartsWith(
                  "Listing probes of " + sdk::skyrel::terminal::EntityNameColor("p%1") + " as " +
                  sdk::skyrel::terminal::EntityNameColor("user@example.com") + "\n"));
  EXPECT_THAT(shown, ::testing::EndsWith("v-1\x1b[0m   \n||ok"));
  service.Expect("GET", attached, JsonReply(200, listing));
  service.Expect("GET",
                 std::string("/wcloud/v1/cloud-instances/") +
                     testing_support::kSampleCloudInstanceID + "/volumes/v-1",
                 JsonReply(200, R"({"name": "one"})"));
  EXPECT_THAT(Run(kAttached, {{"long", true}, {"json", true}}, {"p%1"}),
              ::testing::StartsWith("[\n    {\n"));
}

}  // namespace
}  // namespace plugin::commands::frame
