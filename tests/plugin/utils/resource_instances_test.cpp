/*
 * Runs service instance listings against scripted HTTP replies and checks the results, the
 * requests sent and what was traced or printed. A listing looks the service up in the catalog,
 * then reads the controller's pages by following next_url, and returns either the matching
 * instances or the first failure. With a customer account set, a tenant lookup follows and its
 * instances take the place of the account's own. The fixtures share one context whose fake
 * transport, environment and token the tests change before they list. Replies have to be scripted
 * before the call that uses them, and recorded requests pile up over a test, so loops count from
 * where they began.
 */
#include "plugin/utils/resource_instances.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "build_settings.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "support/fake_plugin_context.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fakes.hpp"
#include "support/input.hpp"
#include "support/memory_plugin_config.hpp"

namespace plugin::utils {
namespace {

using testing_support::FakeRoundTrip;

// The scripted URL has to equal the one the client sends, escapes included: %2A is the
// percent-encoded asterisk.
const std::string kCatalog =
    std::string("https://") + WEXOR_GLOBAL_CATALOG_HOST + "/api/v1?include=%2A&q=wexor-iaas";
const std::string kController = std::string("https://") + WEXOR_RESOURCE_CONTROLLER_HOST;
// The group comes from the fixture's context and svc-id from kFoundById, so a request built from
// the service's name instead of its catalog ID would not match this URL.
const std::string kFirstPage =
    kController +
    "/v2/resource_instances?resource_group_id=rg-1&resource_id=svc-id&type=" + "service_instance";

// Two entries match wexor-iaas: the second by its id, the third by its name. The order tells
// whether the first match wins or a name is preferred to an id.
constexpr char kFound[] = R"({"resources": [{"name": "other", "id": "o-1"},
  {"name": "Wexor", "id": "wexor-iaas"}, {"name": "wexor-iaas", "id": "late"}]})";
// Name and ID differ here so that the page request shows which of the two it carries.
constexpr char kFoundById[] = R"({"resources": [{"name": "wexor-iaas", "id": "svc-id"}]})";

// Crn("wexor-iaas", "us-south", "i-a") gives crn:v1:velto:public:wexor-iaas:us-south:a/acc:i-a::
// with the last two segments empty. An empty instance leaves three colons at the end.
std::string Crn(std::string_view service, std::string_view region, std::string_view instance) {
  return "crn:v1:velto:public:" + std::string(service) + ":" + std::string(region) +
         ":a/acc:" + std::string(instance) + "::";
}

// The arguments are pasted in without JSON escaping, so they must hold no quotes or backslashes.
std::string Instance(std::string_view name, std::string_view region, std::string_view crn) {
  return R"({"name": ")" + std::string(name) + R"(", "region_id": ")" + std::string(region) +
         R"(", "crn": ")" + std::string(crn) + R"("})";
}

// An empty next becomes a JSON null, which ends the listing; other text is quoted as it stands.
// The rows_count stays 1 however many instances are passed, so it says nothing about the page's
// real length.
std::string Page(std::vector<std::string> instances, std::string_view next = "") {
  std::string body = R"({"rows_count": 1, "next_url": )" +
                     (next.empty() ? std::string("null") : "\"" + std::string(next) + "\"") +
                     R"(, "resources": [)";
  for (size_t i = 0; i < instances.size(); ++i) body += (i ? "," : "") + instances[i];
  return body + "]}";
}

// Gives each test a fresh context aimed at the production hosts, with a targeted region, a
// resource group and a stored token.
class ResourceInstancesTest : public ::testing::Test {
 protected:
  // The endpoint contains neither "test" nor "stage1", so requests go to the hosts that kCatalog
  // and kController name. By the time this body runs all members exist, which lets it use store_
  // and trace_ although they are declared further down.
  ResourceInstancesTest() {
    context_.api_endpoint = "https://cloud.velto.example";
    context_.region.Name = "us-south";
    context_.resource_group.GUID = "rg-1";
    context_.iam_token = "Bearer stored";
    context_.plugin_config = &store_.config();
    sdk::skyrel::trace::SetActiveTraceLogger(
        std::make_shared<sdk::skyrel::trace::LoggerImpl>(trace_));
  }
  // The active logger writes to trace_ and is set outside the fixture, so it is taken away here,
  // while trace_ still exists; members are destroyed only after this body.
  ~ResourceInstancesTest() override { sdk::skyrel::trace::SetActiveTraceLogger(nullptr); }

  // Keeps the order of the listing, so comparisons with ElementsAre check order as well as
  // content. An instance without a name leaves a trailing space.
  static std::vector<std::string> Listed(const std::vector<ResourceInstance>& instances) {
    std::vector<std::string> texts;
    for (const ResourceInstance& i : instances) texts.push_back(i.CRN.String() + " " + i.Name);
    return texts;
  }

  testing_support::FakePluginContext context_;
  // This reference and the next point into context_, which therefore has to be declared before
  // them.
  testing_support::FakeEnvironment& env_ = context_.fakes.env;
  std::shared_ptr<FakeRoundTrip>& fake_ = context_.fakes.round_trip;
  testing_support::MemoryPluginConfig store_;
  testing_support::CapturedStream trace_;
  testing_support::ScriptedInput in_;
  testing_support::CapturedStream out_, err_;
  // Built from the three streams above, so it has to stay below them: members are initialised in
  // order of declaration and destroyed in reverse.
  std::unique_ptr<sdk::skyrel::terminal::UI> ui_ = sdk::skyrel::terminal::NewUI(in_, out_, err_);
};

TEST_F(ResourceInstancesTest, TheCatalogEntryIsTheFirstMatchByNameOrId) {
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFound));
  api::WiaasClient client = api::NewWiaasClient(context_);
  base::Result<CatalogService> found = GetServiceID(client, "wexor-iaas");
  ASSERT_TRUE(found.ok()) << found.error().Text();
  // The entry's own name comes back, not the text that was searched for.
  EXPECT_EQ(found.value().Name, "Wexor");
  EXPECT_EQ(found.value().ID, "wexor-iaas");
  const platform::http::Request& sent = fake_->requests().at(0);
  // The stored token already has its Bearer prefix and is sent unchanged in both headers.
  EXPECT_EQ(sent.header.Get("Authorization"), "Bearer stored");
  EXPECT_EQ(sent.header.Get("X-Auth-User-Token"), "Bearer stored");
  EXPECT_EQ(sent.header.Get("Accept-Language"), "en-US");
}

// A reply that is valid JSON but not of the expected shape counts as a catalog without the
// service, not as a parse failure of its own.
TEST_F(ResourceInstancesTest, ACatalogWithoutTheServiceOrOfAnotherShapeFindsNothing) {
  // In turn: an empty list, an object in place of the list, entries that are no object or have a
  // number for a name, and no resources key at all.
  for (const char* reply : {R"({"resources": []})", R"({"resources": {"name": "wexor-iaas"}})",
                            R"({"resources": [7, {"name": 1, "id": "x"}]})", "{}"}) {
    fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, reply));
    // Without this, the message traced in an earlier pass would satisfy the check below.
    trace_.Clear();
    base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
    EXPECT_EQ(listed.error().Text(), "Cannot find service wexor-iaas") << reply;
    EXPECT_THAT(trace_.text(), ::testing::HasSubstr("Failed to get service ID for:wexor-iaas\n"));
  }
}

// Building a client already settles both endpoints, so no reply is scripted. The stage address
// without the 1 guards against a looser match on "stage".
TEST_F(ResourceInstancesTest, TheTestCloudIsNamedByTestOrStage1) {
  const struct {
    const char* endpoint;
    bool test;
  } cases[] = {{"https://api.test.example", true},
               {"https://api.stage1.example", true},
               {"https://api.stage.example", false},
               {"https://cloud.velto.example", false}};
  for (const auto& c : cases) {
    context_.api_endpoint = c.endpoint;
    // Built anew in each pass because the endpoints follow from the api_endpoint set just before.
    const api::WiaasClient client = api::NewWiaasClient(context_);
    EXPECT_EQ(client.RcEndpoint,
              std::string("https://") +
                  (c.test ? WEXOR_TEST_RESOURCE_CONTROLLER_HOST : WEXOR_RESOURCE_CONTROLLER_HOST))
        << c.endpoint;
    // The catalog endpoint includes its /api/v1 path, while the controller's is the bare host, to
    // which a next_url such as /v2/resource_instances?start=2 can be appended.
    EXPECT_EQ(client.CatalogEndpoint,
              std::string("https://") +
                  (c.test ? WEXOR_TEST_GLOBAL_CATALOG_HOST : WEXOR_GLOBAL_CATALOG_HOST) + "/api/v1")
        << c.endpoint;
  }
}

// Three pages hold one kept instance, one of another service, one of another region and one more
// kept instance, so the filter has to work on later pages too.
TEST_F(ResourceInstancesTest, EveryPageIsReadAndOnlyTheServicesInstancesOfTheRegionKept) {
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
  fake_->On("GET", kFirstPage,
            FakeRoundTrip::Reply(
                200, Page({Instance("a", "us-south", Crn("wexor-iaas", "us-south", "i-a")),
                           Instance("other", "us-south", Crn("object-store", "us-south", "o"))},
                          "/v2/resource_instances?start=2&limit=1")));
  fake_->On("GET", kController + "/v2/resource_instances?start=2&limit=1",
            FakeRoundTrip::Reply(
                200, Page({Instance("b", "us-east", Crn("wexor-iaas", "us-east", "i-b"))},
                          "/v2/resource_instances?start=3")));
  // Instance c has the region_id us-south-2 but a CRN in us-south, and it is kept: the region_id
  // need not equal the targeted region.
  fake_->On("GET", kController + "/v2/resource_instances?start=3",
            FakeRoundTrip::Reply(
                200, Page({Instance("c", "us-south-2", Crn("wexor-iaas", "us-south", "i-c"))})));
  base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
  ASSERT_TRUE(listed.ok()) << listed.error().Text();
  EXPECT_THAT(Listed(listed.value()),
              ::testing::ElementsAre(Crn("wexor-iaas", "us-south", "i-a") + " a",
                                     Crn("wexor-iaas", "us-south", "i-c") + " c"));
  // One catalog request and three pages.
  ASSERT_EQ(fake_->requests().size(), 4u);
  EXPECT_EQ(fake_->requests()[1].header.Get("Accept-Language"), "en-US");
  // The followed pages carry the token but, unlike the first page, no language header.
  for (size_t i : {2u, 3u}) {
    EXPECT_FALSE(fake_->requests()[i].header.Has("Accept-Language"));
    EXPECT_EQ(fake_->requests()[i].header.Get("X-Auth-User-Token"), "Bearer stored");
  }
}

// The token travels only to the resource controller's own host.
TEST_F(ResourceInstancesTest, ANextPageThatIsNoPathIsNotFetched) {
  // Appended to the controller's URL, a text that starts with @ would turn the controller's name
  // into user info and make what follows the host. The second value is a complete URL instead of a
  // path.
  for (const char* next :
       {"@attacker.example/v2/resource_instances", "https://attacker.example/"}) {
    fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
    fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(200, Page({}, next)));
    base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
    EXPECT_THAT(listed.error().Text(), ::testing::HasSubstr("is not a path of the resource "
                                                            "controller"));
  }
  // Two passes of a catalog and a first page request make four, so neither next page was
  // requested.
  EXPECT_EQ(fake_->requests().size(), 4u);
}

// A controller whose pages lead back to a page already read, or on past the
// bound, ends the listing with a failure instead of reading without end.
TEST_F(ResourceInstancesTest, AListingThatRepeatsAPageOrRunsPastTheBoundFails) {
  const std::string a = "/v2/resource_instances?start=a";
  const std::string b = "/v2/resource_instances?start=b";
  // Cutting off the scheme and host leaves the path and query, the form in which a next_url names
  // the first page.
  const std::string first = kFirstPage.substr(kController.size());
  // The message quotes next_url as the reply gave it, even where the page was recognised despite
  // another query order.
  const auto repeated = [](const std::string& next) {
    return "Instances request failed: the next page \"" + next +
           "\" was already read in this listing";
  };
  // One listing: what the replies after the catalog lead to and how it has to end.
  struct Case {
    const char* what;
    std::string first_next;  // the first page's next_url
    std::vector<std::pair<std::string, std::string>>
        pages;  // each page read after it: URL path, next_url
    // Empty when the listing is expected to succeed; the error of a good result reads as empty
    // text.
    std::string error;
  };
  // For the two pages that lead to each other, the listing reads the first page, then a, then b,
  // and stops because b leads to a again. The last case has the first page's parameters in another
  // order and still counts as that page, so comparing plain text would not be enough.
  std::vector<Case> cases = {
      {"a page whose next page is itself", a, {{a, a}}, repeated(a)},
      {"two pages that lead to each other", a, {{a, b}, {b, a}}, repeated(a)},
      {"the first page", first, {}, repeated(first)},
      {"the first page with its query in another order",
       a,
       {{a,
         "/v2/resource_instances?type=service_instance&resource_id=svc-id&resource_group_id=rg-1"}},
       repeated("/v2/resource_instances?type=service_instance&resource_id=svc-id&resource_group_id="
                "rg-1")},
  };
  // The first page and the pages after it: the bound's number of pages, the
  // last one leading on to one more, or not.
  for (const bool more : {true, false}) {
    // The first page leads to start=1 in both variants; the loop below adds the rest.
    Case bounded{more ? "more pages than the bound" : "as many pages as the bound",
                 "/v2/resource_instances?start=1",
                 {},
                 ""};
    // Starts at 1 because the first page counts towards the bound. Were the bound 3, this would
    // add start=1 and start=2, and start=2 would either end the listing or lead on to start=3.
    for (size_t i = 1; i < kMaxListingPages; ++i) {
      const bool last = i + 1 == kMaxListingPages;
      bounded.pages.emplace_back(
          "/v2/resource_instances?start=" + std::to_string(i),
          last && !more ? "" : "/v2/resource_instances?start=" + std::to_string(i + 1));
    }
    if (more) {
      // Reaching the bound is allowed; only a further next_url after the last permitted page is a
      // failure.
      bounded.error = "Instances request failed: the listing has more than " +
                      std::to_string(kMaxListingPages) + " pages";
    }
    cases.push_back(std::move(bounded));
  }

  for (const Case& c : cases) {
    fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
    fake_->On("GET", kFirstPage,
              FakeRoundTrip::Reply(
                  200, Page({Instance("a", "us-south", Crn("wexor-iaas", "us-south", "i-a"))},
                            c.first_next)));
    for (const auto& [path, next] : c.pages) {
      fake_->On("GET", kController + path, FakeRoundTrip::Reply(200, Page({}, next)));
    }
    // Requests of earlier cases are still recorded, so this case is measured from here.
    const size_t sent = fake_->requests().size();
    base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
    EXPECT_EQ(listed.error().Text(), c.error) << c.what;
    // Only the first page holds an instance, so a good listing has one entry. A failed one must
    // not pass off what it had read so far as a result.
    EXPECT_EQ(listed.ok() ? listed.value().size() : 0u, c.error.empty() ? 1u : 0u) << c.what;
    // The 2 stands for the catalog and the first page. The repeated or surplus page is not in the
    // count, so it is refused before it is requested.
    EXPECT_EQ(fake_->requests().size() - sent, 2 + c.pages.size()) << c.what;
  }
}

// Both the catalog and the controller answer 401 once, to show that each request gets a refresh of
// its own.
TEST_F(ResourceInstancesTest, A401IsAnsweredByOneRefreshAndTheSameRequestWithTheNewToken) {
  context_.refreshed_token = std::string("Bearer fresh");
  // Replies scripted for the same URL are used in the order they were added: first the 401, then
  // the answer to the repeat.
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(401, "expired"));
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
  fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(401, "expired again"));
  fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(200, Page({})));
  base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
  ASSERT_TRUE(listed.ok()) << listed.error().Text();
  // One refresh for the catalog request and one for the page request.
  EXPECT_EQ(context_.refreshes, 2);
  const std::vector<platform::http::Request>& sent = fake_->requests();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1].url.String(), kCatalog);
  // Requests 0 and 2 got the 401 replies; 1 and 3 are their repeats and must carry the new token
  // in both headers.
  for (size_t i : {1u, 3u}) {
    EXPECT_EQ(sent[i].header.Get("Authorization"), "Bearer fresh");
    EXPECT_EQ(sent[i].header.Get("X-Auth-User-Token"), "Bearer fresh");
  }

  // A second 401 in a row is the call's failure.
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(401, "no"));
  // The different body shows that the error reports the second reply, not the first.
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(401, "still no"));
  listed = GetResourceInstances(context_, *ui_);
  EXPECT_EQ(listed.error().Text(),
            "Error response from server. Status code: 401; message: still no");
}

// Every request of the listing, the next pages and the one repeated after a
// refresh included, must be over within the host's HTTP timeout, else the
// service client's 60 seconds: a platform service that takes the connection
// and never answers cannot hold the command for ever.
TEST_F(ResourceInstancesTest, EveryRequestRunsUnderTheHostsTimeout) {
  // With a token to refresh to, the 401 below leads to a repeat, so each pass covers four
  // requests: the catalog, the first page, its repeat and the next page.
  context_.refreshed_token = std::string("Bearer fresh");
  for (const int64_t seconds : {int64_t{0}, int64_t{7}}) {
    context_.http_timeout = seconds;
    // A host value of 0 means that none is set, so 60 seconds apply; 7 is taken as it is.
    const std::chrono::seconds timeout(seconds > 0 ? seconds : 60);
    fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
    fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(401, "expired"));
    fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(200, Page({}, "/v2/resource_instances?n=2")));
    fake_->On("GET", kController + "/v2/resource_instances?n=2",
              FakeRoundTrip::Reply(200, Page({})));
    const size_t earlier = fake_->requests().size();
    // The exact moment a deadline is computed is unknown, but it lies between these two readings.
    // Each deadline must therefore fall between before and after, both moved on by the timeout.
    const auto before = platform::http::Clock::now();
    base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
    const auto after = platform::http::Clock::now();
    ASSERT_TRUE(listed.ok()) << listed.error().Text();
    ASSERT_EQ(fake_->requests().size(), earlier + 4);
    for (size_t i = earlier; i < fake_->requests().size(); ++i) {
      const platform::http::Request& sent = fake_->requests()[i];
      ASSERT_TRUE(sent.deadline.has_value()) << seconds << " " << sent.url.String();
      EXPECT_GE(*sent.deadline, before + timeout) << seconds << " " << sent.url.String();
      EXPECT_LE(*sent.deadline, after + timeout) << seconds << " " << sent.url.String();
    }
  }
}

// No refreshed_token is set, so the refresh that follows the 401 fails, and its error is what the
// listing returns.
TEST_F(ResourceInstancesTest, AFailedRefreshOrPageIsTheListingsFailure) {
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
  fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(401, "expired"));
  base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
  EXPECT_EQ(listed.error().Text(), "IAM endpoint is not set");
  // A failed refresh leaves no response to report, so the traced line has nothing where the status
  // would be.
  EXPECT_THAT(trace_.text(), ::testing::HasSubstr("Instances request failed: \n"));

  // Here a response did arrive: the error has its code and body, the trace its status line.
  fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
  fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(500, "down"));
  listed = GetResourceInstances(context_, *ui_);
  EXPECT_EQ(listed.error().Text(), "Error response from server. Status code: 500; message: down");
  EXPECT_THAT(trace_.text(),
              ::testing::HasSubstr("Instances request failed: 500 Internal Server Error\n"));
}

// Adds the two variables that make a listing ask for a customer account's instances at the local
// service address.
class CustomerAccountTest : public ResourceInstancesTest {
 protected:
  CustomerAccountTest() {
    (void)env_.Set("CUST_ACCT_ID", "T-9");
    (void)env_.Set("WCLOUD_LOCAL", "1");
  }

  // Scripts the catalog and a single page for one listing; call it again before each further one.
  void ListOwn(std::vector<std::string> instances) {
    fake_->On("GET", kCatalog, FakeRoundTrip::Reply(200, kFoundById));
    fake_->On("GET", kFirstPage, FakeRoundTrip::Reply(200, Page(std::move(instances))));
  }

  // The tenant in the path is the CUST_ACCT_ID set above, and the host follows from WCLOUD_LOCAL.
  static constexpr char kTenant[] = "http://localhost:8080/wcloud/v1/tenants/T-9";
};

TEST_F(CustomerAccountTest, TheTenantsCloudInstancesOfTheRegionReplaceTheOwnOnes) {
  ListOwn({Instance("mine", "us-south", Crn("wexor-iaas", "us-south", "own-1")),
           Instance("mine-2", "us-south", Crn("wexor-iaas", "us-south", "own-2"))});
  // The region has to match exactly, so c-2 in us-south-2 is dropped, and the null entry is
  // skipped without failing the listing.
  fake_->On("GET", kTenant, FakeRoundTrip::Reply(200, R"({"cloudInstances": [
      {"name": "c-1", "region": "us-south"}, {"name": "c-2", "region": "us-south-2"},
      null, {"name": "c-3", "region": "us-south"}]})"));
  base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
  ASSERT_TRUE(listed.ok()) << listed.error().Text();
  // The tenant's instance names end up in the CRN's instance segment, while Name stays empty,
  // hence the trailing space.
  EXPECT_THAT(Listed(listed.value()),
              ::testing::ElementsAre(Crn("wexor-iaas", "us-south", "c-1") + " ",
                                     Crn("wexor-iaas", "us-south", "c-3") + " "));
  const platform::http::Request& tenant = fake_->requests().back();
  EXPECT_EQ(tenant.header.Get("Authorization"), "Bearer stored");
  // The service, region and account match those of the own instances, but the instance segment is
  // blank.
  EXPECT_EQ(tenant.header.Get("Crn"), Crn("wexor-iaas", "us-south", ""));
  EXPECT_EQ(out_.text(),
            "\nService access request for customer account T-9...\n"
            "Found customer service instance c-1\n\n"
            "Found customer service instance c-3\n\n");
}

TEST_F(CustomerAccountTest, WithoutAnOwnInstanceOrATenantTheListingFails) {
  // The only own instance lies outside the targeted region, so the listing fails before any tenant
  // reply is needed.
  ListOwn({Instance("far", "eu-de", Crn("wexor-iaas", "eu-de", "own-1"))});
  base::Result<std::vector<ResourceInstance>> listed = GetResourceInstances(context_, *ui_);
  EXPECT_THAT(listed.error().Text(), ::testing::HasSubstr("customer account T-9"));

  ListOwn({Instance("mine", "us-south", Crn("wexor-iaas", "us-south", "own-1"))});
  fake_->On("GET", kTenant, FakeRoundTrip::Reply(404, R"({"code": 404, "message": "no tenant"})"));
  listed = GetResourceInstances(context_, *ui_);
  EXPECT_THAT(listed.error().Text(), ::testing::HasSubstr("wcloudTenantsGetNotFound"));
  // The failure is printed as well as returned. Output of the earlier listing is still in out_, so
  // only its end is compared.
  EXPECT_THAT(out_.text(),
              ::testing::EndsWith("Unable to get customer account T-9 cloud instance or does not "
                                  "exist: \n" +
                                  listed.error().Text() + "\n"));

  // A tenant reply without cloudInstances is a success with an empty list; the own instance is not
  // used as a fallback.
  ListOwn({Instance("mine", "us-south", Crn("wexor-iaas", "us-south", "own-1"))});
  fake_->On("GET", kTenant, FakeRoundTrip::Reply(200, "{}"));
  listed = GetResourceInstances(context_, *ui_);
  EXPECT_TRUE(listed.ok()) << listed.error().Text();
  EXPECT_TRUE(listed.value().empty());
}

}  // namespace
}  // namespace plugin::utils
