/*
 * Checks how a client and its group clients share one transport, by comparing pointers and by
 * sending requests to a fake round trip. New passes a transport and an optional format registry on
 * to the group clients, and SetTransport later redirects those same group clients. The
 * configuration tests build clients from a TransportConfig with no HTTP client behind them, so the
 * target shows in the runtime's fields and in the error text of a call.
 */
#include "client/wexor_iaas.hpp"

#include <gtest/gtest.h>

#include <set>

#include "client/groups.hpp"
#include "models/record.hpp"
#include "support/fake_round_trip.hpp"

namespace client {
namespace {

std::shared_ptr<Runtime> Transport() { return NewRuntime("h", "/", {"https"}); }

TEST(WexorIaasTest, NewMakesTwentyDistinctGroupClientsOverOneTransport) {
  auto transport = Transport();
  WexorIaas a = New(transport);
  WexorIaas b = New(transport);
  // Both clients add their addresses to one set, so a group client used twice, within one client
  // or across the two, would leave fewer than 2 x 20 = 40 entries.
  std::set<GroupClient*> seen;
  for (const WexorIaas* c : {&a, &b}) {
    EXPECT_EQ(c->Transport, transport);
    for (GroupClient* g : c->Groups()) {
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->transport(), transport);
      EXPECT_EQ(g->formats(), &models::DefaultFormats());
      seen.insert(g);
    }
  }
  EXPECT_EQ(a.Groups().size(), 20u);
  EXPECT_EQ(seen.size(), 40u);

  // The registry is compared by address, so the group clients must refer to this very object; it
  // is declared before with_mine and therefore outlives it.
  models::FormatRegistry mine;
  WexorIaas with_mine = New(transport, &mine);
  for (GroupClient* g : with_mine.Groups()) EXPECT_EQ(g->formats(), &mine);
}

TEST(WexorIaasTest, CopiesShareTheirGroupClients) {
  WexorIaas original = New(Transport());
  WexorIaas copy = original;
  EXPECT_EQ(copy.WCloudImages, original.WCloudImages);
  EXPECT_EQ(copy.Groups(), original.Groups());

  auto other = Transport();
  // Transport is a field of each copy, while the group clients are shared. The call leaves
  // original.Transport on the old transport, yet the groups reached through original now send
  // through the new one.
  copy.SetTransport(other);
  EXPECT_EQ(copy.Transport, other);
  EXPECT_NE(original.Transport, other);
  for (GroupClient* g : original.Groups()) {
    EXPECT_EQ(g->transport(), other);
    EXPECT_EQ(g->formats(), &models::DefaultFormats());
  }
}

TEST(WexorIaasTest, TheBrokerAndPlatformGroupsSendThroughTheTransportSetLast) {
  WexorIaas c = New(Transport());
  auto fake = std::make_shared<testing_support::FakeRoundTrip>();
  const char* urls[] = {"https://svc/auth/v1/info/user",
                        "https://svc/skyrel_v1/service_instances/i",
                        "https://svc/v2/catalog",
                        "https://svc/broker/v1/version",
                        "https://svc/v2/service_instances/i/service_bindings/b",
                        "https://svc/v2/service_instances/i",
                        "https://svc/v1/swagger.json"};
  for (const char* url : urls) fake->On("GET", url, testing_support::FakeRoundTrip::Reply(200));
  c.SetTransport(
      NewRuntime("svc", "/", {"https"},
                 std::make_shared<const platform::http::Client>(platform::http::Client{fake, {}})));

  EXPECT_FALSE(c.Authentication->ServiceBrokerAuthInfoUser(nullptr, nullptr).error());
  // The operation takes its parameters by address, hence the named object; the ID i becomes the
  // last segment of the stubbed path.
  auto record = skyrel_service_instances::NewSkyrelServiceInstanceGetParams().WithInstanceID("i");
  EXPECT_FALSE(c.SkyrelServiceInstances->SkyrelServiceInstanceGet(&record, nullptr).error());
  EXPECT_FALSE(c.Catalog->CatalogGet(nullptr, nullptr).error());
  EXPECT_FALSE(c.IaasServiceBroker->ServiceBrokerVersion(nullptr, nullptr).error());
  auto binding =
      service_bindings::NewServiceBindingGetParams().WithInstanceID("i").WithBindingID("b");
  EXPECT_FALSE(c.ServiceBindings->ServiceBindingGet(&binding, nullptr).error());
  auto instance = service_instances::NewServiceInstanceGetParams().WithInstanceID("i");
  EXPECT_FALSE(c.ServiceInstances->ServiceInstanceGet(&instance, nullptr).error());
  EXPECT_FALSE(c.SwaggerSpec->ServiceBrokerSwaggerspec(nullptr).error());
  // Seven calls against seven stubbed URLs: a repeated or skipped request would change the total.
  EXPECT_EQ(fake->requests().size(), std::size(urls));
}

TEST(TransportConfigTest, DefaultsAndChainedSetters) {
  TransportConfig config = DefaultTransportConfig();
  EXPECT_EQ(config.Host, "localhost");
  EXPECT_EQ(config.BasePath, "/");
  EXPECT_EQ(config.Schemes, std::vector<std::string>{"http"});
  // Comparing addresses proves that the chained setters return the object itself and not a copy,
  // so the changes land in config.
  EXPECT_EQ(&config.WithHost("svc").WithBasePath("").WithSchemes({}), &config);
  EXPECT_EQ(config.Host, "svc");
}

// The clients of a configuration are made without an HTTP client: they
// know where they would send, and send nothing.
TEST(TransportConfigTest, TheClientsOfAConfigurationSendNothing) {
  const WexorIaas fallback = NewHTTPClient(nullptr);
  // The cast is unchecked and holds only because these factories put a Runtime behind Transport.
  const auto* runtime = static_cast<const Runtime*>(fallback.Transport.get());
  EXPECT_EQ(runtime->host(), "localhost");
  EXPECT_EQ(runtime->base_path(), "/");
  EXPECT_EQ(runtime->schemes(), std::vector<std::string>{"http"});
  EXPECT_EQ(fallback.WCloudImages->WcloudImagesGetall(nullptr, nullptr).error().Text(),
            "GET request to localhost failed: no HTTP transport");

  TransportConfig config = TransportConfig().WithHost("svc:8").WithBasePath("").WithSchemes({});
  const WexorIaas c = NewHTTPClientWithConfig(nullptr, &config);
  runtime = static_cast<const Runtime*>(c.Transport.get());
  EXPECT_EQ(runtime->host(), "svc:8");
  // An empty base path comes out as "/", whereas an empty scheme list stays empty.
  EXPECT_EQ(runtime->base_path(), "/");
  EXPECT_TRUE(runtime->schemes().empty());
  // The message names the host without its port: svc:8 is reported as svc.
  EXPECT_EQ(c.WCloudImages->WcloudImagesGetall(nullptr, nullptr).error().Text(),
            "GET request to svc failed: no HTTP transport");
  EXPECT_EQ(static_cast<Runtime*>(DefaultWexorIaas().Transport.get())->host(), "localhost");
}

}  // namespace
}  // namespace client
