// The region and host owner reports run by the built program in its local
// mode, against the fake service on 127.0.0.1:8080.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/service_commands.hpp"

namespace {

using testing_support::ErrorReply;
using testing_support::Failed;
using testing_support::JsonReply;
using testing_support::ProgramResult;
using testing_support::Progress;
using testing_support::ServiceRequest;

constexpr char kSites[] = "/broker/v1/openstacks";

// The targeted region is us-south: its first site is s-dal.
constexpr char kTwoSitesOfTheRegion[] = R"({"openStacks": [
  {"id": "s-east", "region": "us-east"}, {"id": "s-dal", "region": "us-south"},
  {"id": "s-dal2", "region": "us-south"}]})";

// The first instance fills each column of the owner table; the second has an id and nothing else,
// so one record covers both full and missing values.
constexpr char kHost[] = R"({"hostname": "h-1", "wvmInstances": [
  {"wvmInstanceID": "i-1", "wvmName": "web-1",
   "owner": {"email": "o@example.com", "isZuzodiz": false, "kerrowIDs": ["K-1", "K-2"]}},
  {"wvmInstanceID": "i-2"}]})";

constexpr char kHostTable[] =
    "ID    Name    Email           IsZuzodiz   Kerrow IDs   \n"
    "i-1   web-1   o@example.com   false       K-1, K-2   \n"
    "i-2   -       -               -           -   \n";

// Without rows the headings alone set the widths, so this line differs from the first line of
// kHostTable.
constexpr char kNoInstances[] = "ID   Name   Email   IsZuzodiz   Kerrow IDs   \n";

std::string RegionProgress() {
  return Progress("Getting owner information for wvm instances on region us-south");
}
std::string HostProgress(std::string_view host) {
  return Progress("Getting owner information for wvm instances on host " + std::string(host));
}

using OwnerReportsTest = testing_support::ServiceCommandsTest;

// --- region-owner ---------------------------------------------------------

TEST_F(OwnerReportsTest, RegionOwnerShowsEachHostOfTheFirstSiteOfTheRegion) {
  // s-east belongs to another region and s-dal2 comes second, so s-dal is the one site whose
  // record is asked for.
  service_.Expect("GET", kSites, JsonReply(200, kTwoSitesOfTheRegion));
  service_.Expect("GET", "/broker/v1/openstacks/s-dal",
                  JsonReply(200, R"({"region": "us-south", "hosts": [)" + std::string(kHost) +
                                     R"(, {"wvmInstances": []}]})"));
  // The extra argument changes nothing. The blank line is a table heading with two empty cells: 8
  // letters of Hostname plus 3, then 3 for the unpadded last column, which makes 14 spaces for
  // either host.
  ExpectSuccess(Run({"region-owner", "ignored"}), RegionProgress() +
                                                      "              \n"
                                                      "Hostname   h-1   \n" +
                                                      kHostTable +
                                                      "              \n"
                                                      "Hostname   -   \n" +
                                                      kNoInstances);
  const std::vector<ServiceRequest> requests = service_.requests();
  // Stops the test on a wrong count, since the loop below would pass without a check on an empty
  // list.
  ASSERT_EQ(requests.size(), 2u);
  for (const ServiceRequest& r : requests) {
    EXPECT_EQ(r.Header("Authorization"), StoredToken(session_)) << r.target;
    EXPECT_EQ(r.Header("CRN"), testing_support::kSampleServiceCRN) << r.target;
  }
}

TEST_F(OwnerReportsTest, RegionOwnerJsonIsTheSiteRecordAlone) {
  service_.Expect("GET", kSites, JsonReply(200, kTwoSitesOfTheRegion));
  service_.Expect("GET", "/broker/v1/openstacks/s-dal",
                  JsonReply(200, R"({"region": "us-south", "hosts": [{"hostname": "h-1"}]})"));
  const ProgramResult run = Run({"region-owner", "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // rfind from position 0 can match at the very start and nowhere else, so this also shows that no
  // progress line comes before the JSON. hosts precedes region, unlike in the reply.
  EXPECT_EQ(run.out.rfind("{\n    \"hosts\": [\n        {\n", 0), 0u) << run.out;
  // The comma shows that more keys follow hostname although the reply had none: fields it left out
  // are written too.
  EXPECT_THAT(run.out, ::testing::HasSubstr("            \"hostname\": \"h-1\",\n"));
  EXPECT_THAT(run.out, ::testing::EndsWith("\n    ],\n    \"region\": \"us-south\"\n}\n"));
}

TEST_F(OwnerReportsTest, SiteLookupFailuresNameTheRegionAfterTheProgressLine) {
  const std::string missing = "failed finding openstack id for region us-south";
  // Region names are compared exactly: US-SOUTH does not count as us-south, and a site without a
  // region is passed over.
  const struct {
    const char* sites;
    std::string message;
  } cases[] = {
      {R"({"openStacks": [{"id": "s-east", "region": "us-east"},
                          {"id": "s-x", "region": "US-SOUTH"}, {"id": "s-y"}]})",
       missing},
      // The first site of the region has no id: the later one is not tried.
      {R"({"openStacks": [{"region": "us-south"}, {"id": "s-2", "region": "us-south"}]})", missing},
      {R"({"openStacks": []})", missing},
  };
  for (const auto& c : cases) {
    service_.Expect("GET", kSites, JsonReply(200, c.sites));
    ExpectFailure(Run({"region-owner"}), RegionProgress() + Failed(c.message));
  }
  // A failed request adds its own error after the lookup message, and with --json the progress
  // line is left out.
  service_.Expect("GET", kSites, ErrorReply(500, "down"));
  ExpectFailure(
      Run({"region-owner", "--json"}),
      Failed(missing + ": [GET /broker/v1/openstacks][500] "
                       "serviceBrokerOpenstacksGetInternalServerError  &{Code:500 Description:d "
                       "Error:e Message:down}"));
  // Three runs from the table and the one with the 500 reply, one request each: a failed lookup
  // ends the command.
  EXPECT_EQ(service_.requests().size(), 4u);
}

TEST_F(OwnerReportsTest, ASiteFailureThatNamesA401IsTheReloginMessage) {
  // The 401 replaces the whole text: neither the region nor the route remains in the message.
  service_.Expect("GET", kSites, ErrorReply(401, "expired"));
  ExpectFailure(Run({"region-owner", "--json"}),
                Failed("Failed to authenticate to Velto Cloud Wexor Infrastructure Service. "
                       "Please try logging into the CLI again."));
}

// --- host-owner -----------------------------------------------------------

TEST_F(OwnerReportsTest, HostOwnerShowsTheHostsOwnersWithoutAHostnameTable) {
  service_.Expect("GET", kSites, JsonReply(200, kTwoSitesOfTheRegion));
  service_.Expect("GET", "/broker/v1/openstacks/s-dal/hosts/h-1", JsonReply(200, kHost));
  ExpectSuccess(Run({"host-owner", "h-1"}), HostProgress("h-1") + kHostTable);

  service_.Expect("GET", kSites, JsonReply(200, kTwoSitesOfTheRegion));
  service_.Expect("GET", "/broker/v1/openstacks/s-dal/hosts/h-2", JsonReply(200, "{}"));
  ExpectSuccess(Run({"host-owner", "h-2"}), HostProgress("h-2") + kNoInstances);

  // The JSON has five keys for a reply with one: missing fields become null instead of being
  // dropped.
  service_.Expect("GET", kSites, JsonReply(200, kTwoSitesOfTheRegion));
  service_.Expect("GET", "/broker/v1/openstacks/s-dal/hosts/h-2",
                  JsonReply(200, R"({"hostname": "h-2"})"));
  ExpectSuccess(Run({"host-owner", "h-2", "--json"}),
                "{\n"
                "    \"cores\": null,\n"
                "    \"hostname\": \"h-2\",\n"
                "    \"ipAddress\": null,\n"
                "    \"memory\": null,\n"
                "    \"wvmInstances\": null\n"
                "}\n");
}

TEST_F(OwnerReportsTest, HostOwnerNeedsExactlyOneHostBeforeAnythingElse) {
  // No progress line is expected here: the argument count is checked before it is printed, and
  // before the site lookup.
  ExpectFailure(Run({"host-owner"}), Failed("HOSTNAME is required"));
  ExpectFailure(Run({"host-owner", "h-1", "h-2"}), Failed("HOSTNAME is required"));
  EXPECT_TRUE(service_.requests().empty());

  // The program reads its locale from the host file, so the changed session has to be written
  // again before the run.
  session_.locale = "fr_FR";
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
  // No catalogue holds this one: it stays English.
  ExpectFailure(Run({"host-owner"}), "ÉCHEC\nHOSTNAME is required\n\n");
}

TEST_F(OwnerReportsTest, HostOwnerReportsTheHostLookupFailure) {
  // The site is found, so the host request's own error is shown without the region message in
  // front, and with placeholders in the route instead of s-dal and h-9.
  service_.Expect("GET", kSites, JsonReply(200, kTwoSitesOfTheRegion));
  service_.Expect("GET", "/broker/v1/openstacks/s-dal/hosts/h-9", ErrorReply(404, "no host"));
  ExpectFailure(Run({"host-owner", "h-9"}),
                HostProgress("h-9") +
                    Failed("[GET /broker/v1/openstacks/{openstack_id}/hosts/{hostname}][404] "
                           "serviceBrokerOpenstacksHostsGetNotFound  &{Code:404 Description:d "
                           "Error:e Message:no host}"));
}

}  // namespace
