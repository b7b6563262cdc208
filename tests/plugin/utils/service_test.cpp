/*
 * Checks how the helpers derive an endpoint, token, CRN and HTTP client from the plugin context,
 * and how these come together in a real service call. The tests change the shared context and then
 * call a helper, which reads the values as they stand at that moment. The last fixture sends a
 * tenant request through the generated client, so that the authoriser's headers can be read from
 * the fake transport. Stored configurations are local to many of the tests, and the context only
 * points to them, so each has to outlive the calls that read it.
 */
#include "plugin/utils/service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "build_settings.hpp"
#include "client/w_cloud_tenants/w_cloud_tenants_client.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "support/fake_plugin_context.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fakes.hpp"
#include "support/memory_plugin_config.hpp"

namespace plugin::utils {
namespace {

using testing_support::FakePluginContext;

// Every segment is filled, so a CRN that is parsed and written out again shows any part that got
// lost. The instance ID is the eighth segment, inst-9.
constexpr const char* kCRN =
    "crn:v1:bluemix:public:wexor-iaas:us-south:a/acc123:inst-9:resource:res";

// Sets only the region and the trace logger; a test that needs a stored configuration, a token or
// transports adds them itself.
class ServiceAccessTest : public ::testing::Test {
 protected:
  ServiceAccessTest() {
    context_.region.Name = "us-south";
    sdk::skyrel::trace::SetActiveTraceLogger(
        std::make_shared<sdk::skyrel::trace::LoggerImpl>(trace_));
  }
  // Removes the logger before trace_, which it writes to, is destroyed.
  ~ServiceAccessTest() override { sdk::skyrel::trace::SetActiveTraceLogger(nullptr); }

  FakePluginContext context_;
  testing_support::FakeEnvironment& env_ = context_.fakes.env;
  testing_support::CapturedStream trace_;
};

TEST_F(ServiceAccessTest, EndpointAndSchemes) {
  struct Case {
    const char* local;
    const char* api_endpoint;
    const char* host;
    const char* scheme;
  };
  // The host parts join with the domain macros as adjacent string literals. The match on "test" is
  // case-sensitive, so api.TEST.cloud gets the production domain. Any non-empty WCLOUD_LOCAL, not
  // just 1, selects the local address and plain http, whatever the API endpoint says.
  const Case cases[] = {
      {"", "https://cloud.velto.example", "us-south.wexor-iaas." WEXOR_CLOUD_DOMAIN, "https"},
      {"", "https://api.test.cloud", "us-south.wexor-iaas." WEXOR_TEST_CLOUD_DOMAIN, "https"},
      {"", "https://api.stage1.cloud", "us-south.wexor-iaas." WEXOR_TEST_CLOUD_DOMAIN, "https"},
      {"", "https://api.TEST.cloud", "us-south.wexor-iaas." WEXOR_CLOUD_DOMAIN, "https"},
      {"1", "https://api.test.cloud", "localhost:8080", "http"},
      {"anything", "", "localhost:8080", "http"},
  };
  for (const Case& c : cases) {
    (void)env_.Set("WCLOUD_LOCAL", c.local);
    context_.api_endpoint = c.api_endpoint;
    EXPECT_EQ(GetEndpoint(context_), c.host) << c.api_endpoint << " " << c.local;
    EXPECT_THAT(GetSchemes(context_), ::testing::ElementsAre(c.scheme));
  }
}

TEST_F(ServiceAccessTest, TokenLosesOneCapitalisedBearerPrefix) {
  struct Case {
    const char* stored;
    const char* token;
  };
  // Only the exact prefix with its space is removed, and only once: "Bearer Bearer x" keeps its
  // second one, and "Bearer" alone stays whole.
  const Case cases[] = {
      {"Bearer abc", "abc"},           {"abc", "abc"},       {"bearer abc", "bearer abc"},
      {"Bearer Bearer x", "Bearer x"}, {"Bearer", "Bearer"}, {"", ""},
  };
  for (const Case& c : cases) {
    context_.iam_token = c.stored;
    EXPECT_EQ(GetToken(context_), c.token) << c.stored;
  }
}

// The tenant is the account's GUID.
TEST_F(ServiceAccessTest, RegionAndTenant) {
  context_.account.GUID = "acc-guid";
  EXPECT_EQ(GetRegion(context_), "us-south");
  EXPECT_EQ(GetTenant(context_), "acc-guid");
}

TEST_F(ServiceAccessTest, TargetedCRNAndInstanceID) {
  testing_support::MemoryPluginConfig store(std::string("{\"ServiceCRN\": \"") + kCRN + "\"}");
  context_.plugin_config = &store.config();
  base::Result<crn::CRN> crn = getCRN(context_);
  ASSERT_TRUE(crn.ok()) << crn.error().Text();
  EXPECT_EQ(crn.value().String(), kCRN);
  EXPECT_EQ(GetInstanceID(context_), "inst-9");
  // A successful lookup traces nothing.
  EXPECT_EQ(trace_.text(), "");
}

TEST_F(ServiceAccessTest, TargetedCRNFailures) {
  struct Case {
    const char* store;
    const char* error;
  };
  // A missing key and an empty string give the same error, while a value of the wrong type keeps
  // the configuration's own message.
  const Case cases[] = {
      {"{}", "Unable to get CRN - it is empty"},
      {R"({"ServiceCRN": ""})", "Unable to get CRN - it is empty"},
      {R"({"ServiceCRN": "not-a-crn"})", "malformed CRN"},
      {R"({"ServiceCRN": {"a": 1}})",
       "plugin config: invalid type of value for key 'ServiceCRN', expected type string, but got "
       "map[string]interface {}"},
  };
  for (const Case& c : cases) {
    testing_support::MemoryPluginConfig store(c.store);
    context_.plugin_config = &store.config();
    // The trace is compared as a whole below, so the previous case's line has to go first.
    trace_.Clear();
    base::Result<crn::CRN> crn = getCRN(context_);
    EXPECT_EQ(crn.error().Text(), c.error) << c.store;
    // GetInstanceID has no error to return: it gives an empty string and traces the reason. The
    // single traced line also shows that getCRN traces nothing itself.
    EXPECT_EQ(GetInstanceID(context_), "");
    EXPECT_EQ(trace_.text(), std::string("Unable to get InstanceID:") + c.error + "\n");
  }
}

TEST_F(ServiceAccessTest, HTTPClientTracesAndTimesOut) {
  auto fake = std::make_shared<testing_support::FakeRoundTrip>();
  fake->On("GET", "https://h.example/x", testing_support::FakeRoundTrip::Reply(200, "{}"));
  context_.host.transports = testing_support::AllTransports(fake);
  {
    std::shared_ptr<platform::http::Client> client = NewHTTPClient(context_);
    // The context has no timeout set yet, so the default applies.
    EXPECT_EQ(client->timeout, std::chrono::seconds(60));
    EXPECT_TRUE(client->Do(platform::http::NewRequest("GET", "https://h.example/x").value()).ok());
    EXPECT_NE(trace_.text().find("REQUEST:"), std::string::npos) << trace_.text();
  }

  context_.http_timeout = 30;
  EXPECT_EQ(NewHTTPClient(context_)->timeout, std::chrono::seconds(30));
  // Each call builds a client of its own. Both temporaries live until the comparison is done, so
  // equal addresses could only mean a shared client.
  EXPECT_NE(NewHTTPClient(context_), NewHTTPClient(context_));
}

// A host timeout longer than the clock can count, as far as the largest
// the host file holds, limits nothing: the request's own deadline stands.
TEST_F(ServiceAccessTest, AHostTimeoutBeyondTheClockLeavesTheRequestsOwnDeadline) {
  // A signed 64-bit count of nanoseconds ends near 9,223,372,036 seconds, so even the smallest
  // value here would overflow when converted to one. A wrapped result could lie in the past and
  // end the request at once.
  for (const int64_t seconds :
       {int64_t{9'300'000'000}, int64_t{10'000'000'000}, std::numeric_limits<int64_t>::max()}) {
    // A new fake for each pass keeps the request count below at one.
    auto fake = std::make_shared<testing_support::FakeRoundTrip>();
    fake->On("GET", "https://h.example/x", testing_support::FakeRoundTrip::Reply(200, "{}"));
    context_.host.transports = testing_support::AllTransports(fake);
    context_.http_timeout = seconds;
    platform::http::Request request =
        platform::http::NewRequest("GET", "https://h.example/x").value();
    request.deadline = platform::http::Clock::now() + std::chrono::seconds(30);
    EXPECT_TRUE(NewHTTPClient(context_)->Do(request).ok()) << seconds;
    ASSERT_EQ(fake->requests().size(), 1u);
    // The deadline must arrive exactly as set, neither shortened nor replaced by one computed from
    // the huge timeout.
    EXPECT_EQ(fake->requests()[0].deadline, request.deadline) << seconds;
  }
}

// The host's transports serve the client with certificate checks on or, as
// the host configuration says, off: a test's transport is never bypassed.
TEST_F(ServiceAccessTest, HTTPClientAsksTheHostForItsTransport) {
  for (const bool ssl_disabled : {false, true}) {
    auto fake = std::make_shared<testing_support::FakeRoundTrip>();
    fake->On("GET", "https://h.example/x", testing_support::FakeRoundTrip::Reply(200, "{}"));
    std::vector<bool> asked;
    // Records what the client asks for and hands out the fake in both cases. It refers to this
    // pass's locals, so it must not be called once the pass is over.
    context_.host.transports = [&](const platform::http::TransportOptions& options) {
      asked.push_back(options.skip_tls_verification);
      return std::shared_ptr<platform::http::RoundTripper>(fake);
    };
    context_.ssl_disabled = ssl_disabled;
    std::shared_ptr<platform::http::Client> client = NewHTTPClient(context_);
    EXPECT_TRUE(client->Do(platform::http::NewRequest("GET", "https://h.example/x").value()).ok())
        << ssl_disabled;
    // One client asks once, and with the host's setting. The braces build a vector with this one
    // value, not one of that size.
    EXPECT_EQ(asked, std::vector<bool>{ssl_disabled});
    EXPECT_EQ(fake->requests().size(), 1u) << ssl_disabled;
  }
}

// Prepares a complete call to the local service address, with a targeted CRN, a token and a fake
// transport.
class AuthoriserTest : public ServiceAccessTest {
 protected:
  AuthoriserTest() : store_(std::string("{\"ServiceCRN\": \"") + kCRN + "\"}") {
    context_.plugin_config = &store_.config();
    context_.iam_token = "Bearer tok";
    (void)env_.Set("WCLOUD_LOCAL", "1");
    // fake_ is declared below but already created: default member initialisers run before the
    // constructor body.
    context_.host.transports = testing_support::AllTransports(fake_);
  }

  // Gets tenant T through a client built as the commands build theirs.
  base::Error GetTenantT() {
    // The client and authoriser are built anew on each call, so changes a test makes to context_
    // beforehand take effect.
    const client::WexorIaas api = NewServiceClient(context_);
    const client::AuthorizerFunc auth = BearerTokenAndCRN(context_);
    client::w_cloud_tenants::WcloudTenantsGetParams params;
    params.SetTenantID("T");
    // Only the error is passed on; the tests read what was sent from fake_.
    return api.WCloudTenants->WcloudTenantsGet(&params, &auth).error();
  }

  testing_support::MemoryPluginConfig store_;
  std::shared_ptr<testing_support::FakeRoundTrip> fake_ =
      std::make_shared<testing_support::FakeRoundTrip>();
};

TEST_F(AuthoriserTest, SendsOneBearerPrefixAndTheCanonicalCRN) {
  struct Case {
    const char* stored;
    const char* sent;
  };
  // The authoriser strips a capitalised prefix and adds one, so a token stored with or without it
  // is sent alike. A lower-case prefix counts as part of the token and ends up behind the added
  // one.
  const Case cases[] = {
      {"Bearer tok", "Bearer tok"}, {"tok", "Bearer tok"}, {"bearer tok", "Bearer bearer tok"}};
  for (const Case& c : cases) {
    context_.iam_token = c.stored;
    fake_->On("GET", "http://localhost:8080/wcloud/v1/tenants/T",
              testing_support::FakeRoundTrip::Reply(200, "{}"));
    EXPECT_FALSE(GetTenantT()) << c.stored;
    const platform::http::Request& sent = fake_->requests().back();
    EXPECT_EQ(sent.header.Get("Authorization"), c.sent);
    // The stored CRN comes through parsing and printing unchanged.
    EXPECT_EQ(sent.header.Get("Crn"), kCRN);
  }
  EXPECT_NE(trace_.text().find(std::string("Instance CRN:") + kCRN + "\n"), std::string::npos)
      << trace_.text();
}

// Without a usable CRN the authoriser fails, and its error comes back as the call's own before the
// transport sees a request.
TEST_F(AuthoriserTest, WithoutATargetNothingIsSent) {
  for (const char* store : {"{}", R"({"ServiceCRN": "not-a-crn"})"}) {
    testing_support::MemoryPluginConfig other(store);
    context_.plugin_config = &other.config();
    const base::Error e = GetTenantT();
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    EXPECT_EQ(e.Text(),
              std::string(store) == "{}" ? "Unable to get CRN - it is empty" : "malformed CRN");
  }
  EXPECT_TRUE(fake_->requests().empty());
}

}  // namespace
}  // namespace plugin::utils
