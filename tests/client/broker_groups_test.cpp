// The broker and platform groups where their operations differ from one
// another: defaults, optional values, result positions and payload kinds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/fake_service_client.hpp"
#include "client/groups.hpp"
#include "support/fake_round_trip.hpp"

namespace client {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::HeaderLine;
using testing::Typed;
using testing_support::ServiceRequest;
namespace auth = authentication;
namespace bindings = service_bindings;
namespace instances = service_instances;

// Runs each test against its own fake service. client_ is built from service_, so service_ must
// stay declared before it.
class BrokerGroupsTest : public ::testing::Test {
 protected:
  // The path and query of the latest request, as the service received them.
  std::string Target() const { return service_.last().target; }

  testing_support::FakeService service_;
  WexorIaas client_ = testing::ClientOf(service_);
  const Authorizer* auth_ = &testing::TestAuthorizer();
};

TEST_F(BrokerGroupsTest, WithoutAParameterRecordTheConstructorsRecordIsSent) {
  service_.ServeAny({200, "", {}});
  auto catalog = client_.Catalog->CatalogGet(nullptr, nullptr);
  ASSERT_FALSE(catalog.error()) << catalog.error().Text();
  // An empty body still gives a payload record; it is the field inside that is absent.
  EXPECT_FALSE(catalog.value()->Payload->Services.has_value());
  ServiceRequest got = service_.last();
  EXPECT_EQ(got.target, "/v2/catalog");
  // The version header is written even when its value is empty, so a default record sends the bare
  // name. Authorization is missing because the authorizer passed above is null.
  EXPECT_THAT(got.raw, HasSubstr(HeaderLine("X-Broker-Api-Version", "")));
  EXPECT_FALSE(got.HasHeader("Authorization"));

  service_.ServeAny(Typed(200, R"({"accessToken":"a"})"));
  ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthLogin(nullptr).error());
  EXPECT_EQ(Target(), "/auth/v1/login?access_type=online");

  // The default is the constructor's: a caller may empty it or drop it.
  for (const std::optional<std::string>& access :
       {std::optional<std::string>(""), std::optional<std::string>()}) {
    // An emptied and an absent access type both take the parameter out, and the question mark goes
    // with it.
    auto login = auth::NewServiceBrokerAuthLoginParams().WithAccessType(access);
    ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthLogin(&login).error());
    EXPECT_EQ(Target(), "/auth/v1/login");
  }
}

TEST_F(BrokerGroupsTest, OptionalBooleansAndTextsInTheQuery) {
  service_.ServeAny(Typed(201));
  auto provision = instances::NewServiceInstanceProvisionParams().WithInstanceID("i");
  // Unset and false differ: unset leaves the parameter out, false is written as
  // accepts_incomplete=false. Code that handles the optional must test for presence and not for
  // truth.
  const std::pair<std::optional<bool>, const char*> cases[] = {
      {std::nullopt, "/v2/service_instances/i"},
      {false, "/v2/service_instances/i?accepts_incomplete=false"},
      {true, "/v2/service_instances/i?accepts_incomplete=true"},
  };
  for (const auto& [accepts, target] : cases) {
    provision.SetAcceptsIncomplete(accepts);
    // An operation with several successes returns a struct with a field named error; one with a
    // single success returns a result with a method error(). Hence the two spellings in these
    // tests.
    ASSERT_FALSE(client_.ServiceInstances->ServiceInstanceProvision(&provision, auth_).error);
    EXPECT_EQ(Target(), target);
  }

  service_.ServeAny(Typed(200));
  auto deprovision =
      instances::NewServiceInstanceDeprovisionParams().WithInstanceID("i").WithAcceptsIncomplete(
          true);
  ASSERT_FALSE(client_.ServiceInstances->ServiceInstanceDeprovision(&deprovision, auth_).error);
  EXPECT_EQ(Target(), "/v2/service_instances/i?accepts_incomplete=true");
  // The With methods change the record they are called on, so the returned reference can be
  // dropped here. The instance id and the flag set earlier stay in place, and the next request
  // adds the two new parameters to them.
  deprovision.WithPlanID("p").WithServiceID("s");
  ASSERT_FALSE(client_.ServiceInstances->ServiceInstanceDeprovision(&deprovision, auth_).error);
  EXPECT_EQ(Target(), "/v2/service_instances/i?accepts_incomplete=true&plan_id=p&service_id=s");

  // Present but empty texts are left out as absent ones are.
  auto poll =
      instances::NewServiceInstanceLastOperationGetParams().WithInstanceID("i").WithOperation("");
  ASSERT_FALSE(client_.ServiceInstances->ServiceInstanceLastOperationGet(&poll, auth_).error());
  EXPECT_EQ(Target(), "/v2/service_instances/i/last_operation");
  // Each text is judged by itself: the empty plan is dropped while the service id beside it is
  // still sent.
  poll.WithPlanID("").WithServiceID("s");
  ASSERT_FALSE(client_.ServiceInstances->ServiceInstanceLastOperationGet(&poll, auth_).error());
  EXPECT_EQ(Target(), "/v2/service_instances/i/last_operation?service_id=s");
}

TEST_F(BrokerGroupsTest, RegistrationJoinsItsRegionsAndLeavesOutEmptyTexts) {
  service_.ServeAny(Typed(200));
  // The regions travel as one value joined with a comma, which is escaped: us-south and eu-de
  // become us-south%2Ceu-de. The empty plan leaves no trace in the query.
  auto p = auth::NewServiceBrokerAuthRegistrationParams()
               .WithRegions({"us-south", "eu-de"})
               .WithTenantID("t")
               .WithPlan("");
  ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthRegistration(&p).error());
  EXPECT_EQ(Target(), "/auth/v1/registration?regions=us-south%2Ceu-de&tenant_id=t");
  // The same record is reused, so emptying the tenant is what removes tenant_id from the second
  // request.
  p.SetRegions({"us-south"});
  p.SetTenantID("");
  ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthRegistration(&p).error());
  EXPECT_EQ(Target(), "/auth/v1/registration?regions=us-south");
  // An empty list drops the parameter altogether; it does not send regions= with nothing after it.
  p.SetRegions({});
  ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthRegistration(&p).error());
  EXPECT_EQ(Target(), "/auth/v1/registration");
}

TEST_F(BrokerGroupsTest, TheDeviceTokenBodyIsAlwaysSent) {
  service_.ServeAny(Typed(200));
  auto p = auth::NewServiceBrokerAuthDeviceTokenPostParams();
  // With no record given, the body is a default one whose unset device code is left out, which
  // gives an empty object. The encoder ends it with a newline.
  ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthDeviceTokenPost(nullptr).error());
  EXPECT_EQ(service_.last().body, "{}\n");
  p.SetBody({"dc-1"});
  ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthDeviceTokenPost(&p).error());
  EXPECT_EQ(service_.last().body, "{\"deviceCode\":\"dc-1\"}\n");

  // The token request's body, held by reference, is sent only when given.
  ASSERT_FALSE(client_.Authentication->ServiceBrokerAuthTokenPost(nullptr).error());
  EXPECT_EQ(service_.last().body, "");
  // The content type is announced even though this request has no body.
  EXPECT_THAT(service_.last().raw, HasSubstr("\r\nContent-Type:"));
}

TEST(DeviceTokenBodyTest, ReadAndWrittenAsItsOneKey) {
  auth::ServiceBrokerAuthDeviceTokenPostBody body{"d"};
  // MarshalBinary adds no newline, unlike the body that goes on the wire.
  EXPECT_EQ(models::MarshalBinary(body).value(), R"({"deviceCode":"d"})");
  EXPECT_EQ(models::MarshalBinary(auth::ServiceBrokerAuthDeviceTokenPostBody{}).value(), "{}");
  // A null pointer marshals to an empty text without an error. The type has to be spelled out
  // because nullptr gives the compiler nothing to deduce it from.
  EXPECT_EQ(models::MarshalBinary<auth::ServiceBrokerAuthDeviceTokenPostBody>(nullptr).value(), "");
  EXPECT_FALSE(models::Validate(auth::ServiceBrokerAuthDeviceTokenPostBody{}));
  // Unmarshalling returns an error, which is true when something failed. A number in place of a
  // text fails and leaves the old value d untouched; below, the unknown key x is ignored and the
  // value becomes e.
  EXPECT_TRUE(models::UnmarshalBinary(R"({"deviceCode":7})", body));
  EXPECT_EQ(body.DeviceCode, "d");
  EXPECT_FALSE(models::UnmarshalBinary(R"({"deviceCode":"e","x":1})", body));
  EXPECT_EQ(body.DeviceCode, "e");
}

TEST_F(BrokerGroupsTest, HealthByHeadHasAnEmptyRecord) {
  service_.ServeAny(Typed(200, R"({"status":"ok"})"));
  auto get = client_.IaasServiceBroker->ServiceBrokerHealth(nullptr);
  ASSERT_FALSE(get.error()) << get.error().Text();
  EXPECT_EQ(get.value()->Payload->Status, "ok");

  // The service is still set to answer with a status of ok, but a HEAD reply has no body to read
  // it from. The payload is therefore present with its field unset, and the record's text shows
  // that as null.
  auto head = client_.IaasServiceBroker->ServiceBrokerHealthHead(nullptr);
  ASSERT_FALSE(head.error()) << head.error().Text();
  EXPECT_EQ(service_.last().method, "HEAD");
  ASSERT_TRUE(head.value()->Payload.has_value());
  EXPECT_FALSE(head.value()->Payload->Status.has_value());
  EXPECT_EQ(head.value()->Error(),
            "[HEAD /broker/v1/health][200] serviceBrokerHealthHeadOK  "
            "{\"status\":null}");

  // The code in this body does not reach the client either, so the error record keeps Code:0 while
  // the status in brackets is 400.
  service_.ServeAny(Typed(400, R"({"code":400})"));
  head = client_.IaasServiceBroker->ServiceBrokerHealthHead(nullptr);
  EXPECT_EQ(head.error().Text(),
            "[HEAD /broker/v1/health][400] serviceBrokerHealthHeadBadRequest  "
            "&{Code:0 Description: Error: Message:}");
}

TEST_F(BrokerGroupsTest, EachSuccessHasItsOwnResult) {
  // One record serves all the calls below, since a call does not use it up.
  auto binding = bindings::NewServiceBindingBindingParams().WithInstanceID("i").WithBindingID("b");
  for (int code : {200, 201, 202}) {
    SCOPED_TRACE(code);
    // The body holds keys of both payload kinds, so one reply fits all three codes: 200 and 201
    // pick up syslog_drain_url, 202 picks up operation, and the key that does not belong is
    // ignored.
    service_.ServeAny(Typed(code, R"({"operation":"op-1","syslog_drain_url":"s"})"));
    bindings::ServiceBindingBindingResults r =
        client_.ServiceBindings->ServiceBindingBinding(&binding, auth_);
    ASSERT_FALSE(r.error) << r.error.Text();
    // Exactly one of the three positions is filled, the one that matches the status.
    EXPECT_EQ(r.OK.has_value(), code == 200);
    EXPECT_EQ(r.Created.has_value(), code == 201);
    EXPECT_EQ(r.Accepted.has_value(), code == 202);
    // Guards the dereference, as an empty position has no payload to look at.
    if (r.OK) {
      EXPECT_EQ(r.OK->Payload->SyslogDrainURL, "s");
    }
    if (r.Created) {
      EXPECT_EQ(r.Created->Payload->SyslogDrainURL, "s");
    }
    if (r.Accepted) {
      EXPECT_EQ(r.Accepted->Payload->Operation, "op-1");
    }
  }
  service_.ServeAny(Typed(409, R"({"code":409,"description":"d","error":"e","message":"m"})"));
  bindings::ServiceBindingBindingResults r =
      client_.ServiceBindings->ServiceBindingBinding(&binding, auth_);
  // A declared error fills none of the success positions, so a caller has to look at error before
  // choosing among them.
  EXPECT_FALSE(r.OK || r.Created || r.Accepted);
  // The error can be taken back to its own record type. Its text names the path pattern with the
  // placeholders in it, not the ids that were sent.
  ASSERT_NE(r.error.As<bindings::ServiceBindingBindingConflict>(), nullptr);
  EXPECT_EQ(r.error.Text(),
            "[PUT /v2/service_instances/{instance_id}/service_bindings/{binding_id}][409] "
            "serviceBindingBindingConflict  &{Code:409 Description:d Error:e Message:m}");
}

TEST_F(BrokerGroupsTest, OpenPayloadsHoldWhatCameOrNothing) {
  auto unbinding =
      bindings::NewServiceBindingUnbindingParams().WithInstanceID("i").WithBindingID("b");
  // No body at all gives a null payload, while {} gives an object without members. Callers can
  // tell the two apart, so they must not be merged.
  const std::pair<const char*, bool> unbound[] = {{"", true}, {"{}", false}};
  for (const auto& [body, absent] : unbound) {
    service_.ServeAny(Typed(200, body));
    auto r = client_.ServiceBindings->ServiceBindingUnbinding(&unbinding, auth_);
    ASSERT_TRUE(r.OK.has_value()) << r.error.Text();
    EXPECT_EQ(r.OK->Payload.is_null(), absent) << body;
    EXPECT_EQ(r.OK->Payload.is_object(), !absent) << body;
  }

  // The first document has 2.50 with its trailing zero. The payload must render back to the same
  // text, so a number has to keep the digits it came with.
  const char* documents[] = {R"(["a",2.50])", R"("text")", R"({"swagger":"2.0"})"};
  for (const char* document : documents) {
    service_.ServeAny(Typed(200, document));
    auto r = client_.SwaggerSpec->ServiceBrokerSwaggerspec(nullptr);
    ASSERT_FALSE(r.error()) << r.error().Text();
    EXPECT_EQ(models::ToJson(r.value()->Payload).value(), document);
  }
  // Holds the request for the last document. This operation takes no credentials and no broker
  // version, so none of the three headers may appear.
  const testing_support::ServiceRequest got = service_.last();
  EXPECT_EQ(got.target, "/v1/swagger.json");
  EXPECT_FALSE(got.HasHeader("Authorization"));
  EXPECT_FALSE(got.HasHeader("Crn"));
  EXPECT_FALSE(got.HasHeader("X-Broker-Api-Version"));
}

// An empty id would name the collection, or the instance instead of one of
// its bindings: the request is refused before it is sent.
TEST_F(BrokerGroupsTest, EmptyOrDotIdsAreRefusedWithNothingSent) {
  // With a null record the instance id is the constructor's empty one, so the call is refused in
  // the same way as an explicit empty id.
  auto get = client_.ServiceInstances->ServiceInstanceGet(nullptr, auth_);
  EXPECT_EQ(get.error().Text(), "path parameter instance_id must not be empty, \".\" or \"..\"");
  auto poll = instances::NewServiceInstanceLastOperationGetParams().WithInstanceID("");
  EXPECT_TRUE(client_.ServiceInstances->ServiceInstanceLastOperationGet(&poll, auth_).error());
  auto unbinding =
      bindings::NewServiceBindingUnbindingParams().WithInstanceID("i").WithBindingID("..");
  EXPECT_EQ(client_.ServiceBindings->ServiceBindingUnbinding(&unbinding, auth_).error.Text(),
            "path parameter binding_id must not be empty, \".\" or \"..\"");
  auto put = skyrel_service_instances::NewSkyrelServiceInstancePutParams().WithInstanceID(".");
  EXPECT_TRUE(client_.SkyrelServiceInstances->SkyrelServiceInstancePut(&put, auth_).error());
  // Looked at once, after all four calls, so a request sent by any of them would show here.
  EXPECT_TRUE(service_.requests().empty());
}

// The request carries the context's deadline, none here, in place of the
// timeout's.
TEST(BrokerContextTest, AContextOutlivesTheTimeout) {
  // A fake round trip stands in for the loopback service because it keeps each request's deadline,
  // which is not something the wire shows. The test holds on to the pointer to read the requests
  // afterwards.
  auto fake = std::make_shared<testing_support::FakeRoundTrip>();
  fake->On("GET", "http://svc.example/v2/service_instances/i",
           testing_support::FakeRoundTrip::Reply(200));
  WexorIaas client = New(
      NewRuntime("svc.example", "/", {"http"},
                 std::make_shared<const platform::http::Client>(platform::http::Client{fake, {}})));
  // Both a 50 ms timeout and a context are set. The context wins, and as this one has no deadline
  // the request ends up with none.
  auto p =
      instances::NewServiceInstanceGetParams().WithInstanceID("i").WithTimeout(50ms).WithContext(
          Context());
  auto r = client.ServiceInstances->ServiceInstanceGet(&p, &testing::TestAuthorizer());
  EXPECT_FALSE(r.error()) << r.error().Text();
  EXPECT_TRUE(r.value().has_value());
  ASSERT_EQ(fake->requests().size(), 1u);
  EXPECT_FALSE(fake->requests()[0].deadline.has_value());
}

TEST_F(BrokerGroupsTest, AZeroTimeoutLeavesNoTime) {
  service_.ServeAny(Typed(200));
  // Zero is a limit that has already run out, not a way to ask for no limit.
  auto p = catalog::NewCatalogGetParams().WithTimeout(0ms);
  auto r = client_.Catalog->CatalogGet(&p, nullptr);
  EXPECT_FALSE(r.ok());
  // The failure comes back as a transport error of the timeout kind, and the service has seen no
  // request.
  EXPECT_TRUE(
      platform::http::IsTransportError(r.error(), platform::http::TransportError::Kind::kTimeout))
      << r.error().Text();
  EXPECT_TRUE(service_.requests().empty());
}

}  // namespace
}  // namespace client
