/*
 * Runs a listing command end to end: each test queues replies on the fake service, runs
 * `RunListing` over one declared probe listing, and compares everything it printed. The listing
 * call yields references. Without --long these are shown directly; with --long each reference's
 * identifier drives one further GET, and the fetch policy decides what a failure there does.
 * Replies are queued before the run that uses them, and one with no reply queued for an item shows
 * that the item must not be requested.
 */
#include "plugin/commands/frame/listing.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "support/fake_service_samples.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::frame {
namespace {

using testing_support::JsonReply;
namespace vms = client::w_cloud_w_vm_instances;

using testing_support::kSampleInstances;

struct ListedProbe : Handler {};

// A listing of server instances by their names, with its failure heading.
auto ProbeListing(FetchPolicy policy) {
  using models::WVMInstance;
  using models::WVMInstanceReference;
  // The first pair names the list call and the reply member holding the references; the next call
  // fetches one item. Short columns read a reference, while long columns read the fetched
  // instance, so they cannot share field pointers. Status is marked detail-only, which is why the
  // tables expected below have just a Name column although the replies carry a status.
  // `warning_key` must match the placeholder in `warning`.
  return ListingOf(
      &vms::Client::WcloudWvminstancesGetall, &models::WVMInstances::WvmInstances,
      &vms::Client::WcloudWvminstancesGet,
      {
          .progress = "Listing probes",
          .failure = "Failed to list probes.",
          .group = &client::WexorIaas::WCloudwVMInstances,
          .id = &WVMInstanceReference::WvmInstanceID,
          .get_id = &vms::WcloudWvminstancesGetParams::WvmInstanceID,
          .short_columns = {{"ID", Field(&WVMInstanceReference::WvmInstanceID, utils::PAtoA)}},
          .long_columns = {{"Name", Field(&WVMInstance::ServerName, utils::PAtoA)},
                           {"Status", Field(&WVMInstance::Status, utils::PAtoA),
                            Where::kDetailOnly}},
          .policy = policy,
          .warning = "Unable to fetch {{.ID}}",
          .warning_key = "ID",
          .without_id = "listed without its id",
      });
}

class ListingTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  // The listing run with `flags`: its standard output and error, and
  // whether it failed.
  std::string Run(FetchPolicy policy, std::map<std::string, cli::FlagValue, std::less<>> flags) {
    // Both streams accumulate and tests call this repeatedly, so without clearing, a later
    // comparison would also see the earlier run's text.
    out.Clear();
    err.Clear();
    const base::Error e =
        RunListing(probe, cli::Invocation("probes", {}, std::move(flags)), ProbeListing(policy));
    // The bars keep the streams apart: "x||ok" means nothing went to standard error, and
    // "x|y|failed" means both were written and an error was returned.
    return out.text() + "|" + err.text() + (e ? "|failed" : "|ok");
  }

  ListedProbe probe = Make<ListedProbe>();
};

// Without --long the listing shows its references; the items are not
// fetched, whatever the policy.
TEST_F(ListingTest, TheShortListingShowsTheReferencesAndFetchesNothing) {
  // Covers a reference with an identifier, one without, and a null entry. The table shows the last
  // two alike, as "-", while JSON keeps the null because it prints the reply's own payload.
  const char* listing = R"({"wvmInstances": [{"wvmInstanceID": "a"}, {}, null]})";
  for (FetchPolicy policy : {FetchPolicy::kSkipFailures, FetchPolicy::kStopAtFailure}) {
    service.Expect("GET", kSampleInstances, JsonReply(200, listing));
    EXPECT_EQ(Run(policy, {}), "Listing probes\nID   \na   \n-   \n-   \n||ok");
    service.Expect("GET", kSampleInstances, JsonReply(200, listing));
    const std::string json = Run(policy, {{"json", true}});
    EXPECT_THAT(json, ::testing::StartsWith("{\n    \"Payload\": {\n        \"wvmInstances\""));
    EXPECT_THAT(json, ::testing::EndsWith("            null\n        ]\n    }\n}\n||ok"));
  }
  // Two policies times two runs give four requests, one list call each; fetching even a single
  // item would raise the count.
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
  // The call's error text keeps the path template with its placeholders, not the identifier "b",
  // so it alone does not tell which item failed.
  const std::string b_failed =
      "FAILED\n[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/"
      "{wvm_instance_id}][500] wcloudWvminstancesGetInternalServerError  &{Code:0 Description: "
      "Error: Message:}\n\n";
  const char* heading = "FAILED\nFailed to list probes.\n\n";

  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "a"}, {},
                                   {"wvmInstanceID": "b"}]})"));
  // There is no reply for the middle reference: without an identifier there is nothing to request,
  // so it is handled before any call.
  service.Expect("GET", a, JsonReply(200, name)).Expect("GET", b, JsonReply(500, "{}"));
  // Warnings come in listing order and before the table, since the rows print only after all items
  // were tried. A missing identifier fills the warning as "-". Skipped items do not make the
  // command fail.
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
  // Only "a" gets a reply. The run stops at the second reference, so "b" must not be asked for.
  service.Expect("GET", a, JsonReply(200, name));
  // "a" was fetched successfully, yet no row is printed: a stop discards what was gathered. The
  // cause goes to standard output and the heading to standard error.
  EXPECT_EQ(
      Run(FetchPolicy::kStopAtFailure, {{"long", true}}),
      "Listing probes\nFAILED\nlisted without its id\n\n|" + std::string(heading) + "|failed");

  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "b"},
                                   {"wvmInstanceID": "a"}]})"));
  // "b" now comes first, so its 500 ends the run and "a" needs no reply.
  service.Expect("GET", b, JsonReply(500, "{}"));
  // With --json the progress line is left out, but the failure is still plain text and no partial
  // array is written.
  EXPECT_EQ(Run(FetchPolicy::kStopAtFailure, {{"long", true}, {"json", true}}),
            b_failed + "|" + heading + "|failed");

  service.Expect("GET", kSampleInstances,
                 JsonReply(200, R"({"wvmInstances": [{"wvmInstanceID": "a"}]})"));
  service.Expect("GET", a, JsonReply(200, name));
  EXPECT_EQ(Run(FetchPolicy::kStopAtFailure, {{"long", true}}),
            "Listing probes\nName   \nA   \n||ok");
}

// The policy governs single items only: when the list call itself fails, even `kSkipFailures`
// fails the command, with no warning and no table.
TEST_F(ListingTest, AFailedListIsShownUnderTheListingsHeading) {
  service.Expect("GET", kSampleInstances, JsonReply(400, "{}"));
  EXPECT_EQ(Run(FetchPolicy::kSkipFailures, {{"long", true}}),
            "Listing probes\nFAILED\n[GET /wcloud/v1/cloud-instances/{cloud_instance_id}/"
            "wvm-instances][400] wcloudWvminstancesGetallBadRequest  &{Code:0 Description: Error: "
            "Message:}\n\n|FAILED\nFailed to list probes.\n\n|failed");
}

}  // namespace
}  // namespace plugin::commands::frame
