// The runtime's handling of requests and replies, shown through the
// operations that exercise each rule.

#include "client/runtime.hpp"

#include <gtest/gtest.h>

#include "client/fake_service_client.hpp"
#include "client/groups.hpp"
#include "support/fake_round_trip.hpp"

namespace client {
namespace {

using namespace std::chrono_literals;
using testing::HeaderLine;
using testing::LoopbackRuntime;
using testing::TestAuthorizer;
using testing::Typed;
using testing_support::FakeRoundTrip;
namespace vm = w_cloud_w_vm_instances;

// Drives a client against a fake service that gives canned replies and records what it receives,
// so a test can check both the outgoing request and the decoded result. A usual test sets a reply,
// makes one call, then reads the returned record or error and the last request. client_ is built
// from service_, so service_ has to stay declared first: members are initialised in declaration
// order and destroyed in reverse.
class RuntimeTest : public ::testing::Test {
 protected:
  testing_support::FakeService service_;
  WexorIaas client_ = testing::ClientOf(service_);
  const Authorizer* auth_ = &TestAuthorizer();
};

TEST(EscapePathSegmentTest, KeepsOnlyWhatCannotChangeThePath) {
  // The slash has to be escaped, or an id such as "a/b" would add a segment to the URL path.
  EXPECT_EQ(EscapePathSegment("a/b c"), "a%2Fb%20c");
  EXPECT_EQ(EscapePathSegment("x:@&=+$-_.~AZaz09"), "x:@&=+$-_.~AZaz09");
  // Escaping works byte by byte: the two UTF-8 bytes C3 A9 of one character become two separate
  // escapes, %C3%A9.
  EXPECT_EQ(EscapePathSegment("?#%;,\xc3\xa9"), "%3F%23%25%3B%2C%C3%A9");
  // Dots pass through unescaped, so escaping alone does not stop ".." from meaning the parent
  // path. Refusing it is left to the path parameter check that runs when an operation is
  // submitted.
  EXPECT_EQ(EscapePathSegment(".."), "..");
}

TEST(ChooseSchemeTest, NeverLetsTheOperationsHttpDowngradeTheTransport) {
  // The first list belongs to the runtime and the second to the operation. When the first is not
  // empty it decides alone.
  EXPECT_EQ(ChooseScheme({"https"}, {"http"}), "https");
  // https wins wherever it stands in the list, so the order of the schemes does not matter.
  EXPECT_EQ(ChooseScheme({"http", "https"}, {"http"}), "https");
  EXPECT_EQ(ChooseScheme({"http"}, {"https"}), "http");
  // With no runtime list the operation's own list is used, and https is again preferred in it, as
  // the next case shows with "ws" listed first. Two empty lists end at http.
  EXPECT_EQ(ChooseScheme({}, {"http"}), "http");
  EXPECT_EQ(ChooseScheme({}, {"ws", "https"}), "https");
  EXPECT_EQ(ChooseScheme({}, {}), "http");
}

TEST(ParseMediaTypeTest, ReadsTheTypeAndChecksTheRest) {
  EXPECT_EQ(ParseMediaType("Application/JSON; charset=utf-8").value(), "application/json");
  // The semicolon inside the quotes belongs to the parameter value. Splitting the header at each
  // semicolon would break this input.
  EXPECT_EQ(ParseMediaType("text/html;charset=\"a;b\"").value(), "text/html");
  EXPECT_EQ(ParseMediaType("text/plain;").value(), "text/plain");
  // Each bad value stops at a different stage: nothing at all, no slash, no subtype, stray text
  // after the subtype, and a parameter without an equals sign.
  const std::pair<const char*, const char*> bad[] = {
      {"", "mime: no media type"},
      {"json", "mime: expected slash after first token"},
      {"text/", "mime: expected token after slash"},
      {"text/html x", "mime: unexpected content after media subtype"},
      {"text/html; charset", "mime: invalid media parameter"},
  };
  for (const auto& [value, error] : bad) {
    EXPECT_EQ(ParseMediaType(value).error().Text(), error) << value;
  }
}

TEST_F(RuntimeTest, RefusesEmptyAndDotPathParametersWithNothingSent) {
  // These values would change which resource the path names: an empty id leaves a blank segment,
  // and the dot forms can be resolved away as relative path steps.
  for (const char* id : {"", ".", ".."}) {
    auto p =
        vm::NewWcloudWvminstancesDeleteParams().WithCloudInstanceID("ci").WithWvmInstanceID(id);
    auto r = client_.WCloudwVMInstances->WcloudWvminstancesDelete(&p, auth_);
    EXPECT_EQ(r.error().Text(),
              "path parameter wvm_instance_id must not be empty, \".\" or \"..\"");
  }
  // An absent parameter record leaves every path value empty.
  auto r = client_.WCloudNetworks->WcloudNetworksGetall(nullptr, auth_);
  EXPECT_EQ(r.error().Text(),
            "path parameter cloud_instance_id must not be empty, \".\" or \"..\"");
  // Covers all four calls above, the three ids and the absent record: each fails before a request
  // reaches the service.
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(RuntimeTest, AnAuthoriserFailureComesBeforeThePathCheck) {
  const AuthorizerFunc broken([](ClientRequest&, const models::FormatRegistry*) {
    return base::Error::New("crn: malformed");
  });
  // The null parameters would also fail the path check, since cloud_instance_id is empty. Getting
  // the authoriser's text back therefore shows which of the two runs first.
  auto r = client_.WCloudwVMInstances->WcloudWvminstancesGetall(nullptr, &broken);
  EXPECT_EQ(r.error().Text(), "crn: malformed");
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(RuntimeTest, ADotInsideAnIdIsKeptAsItIs) {
  service_.ServeAny(Typed(200));
  auto p = w_cloud_tasks::NewWcloudTasksGetParams().WithTaskID("../x");
  ASSERT_FALSE(client_.WCloudTasks->WcloudTasksGet(&p, auth_).error());
  // The check compares the whole value, so "../x" is not refused. Its slash becomes %2F, which
  // keeps the id within one segment, "..%2Fx", and the dots cannot act as a parent step.
  EXPECT_EQ(service_.last().target, "/wcloud/v1/tasks/..%2Fx");
}

TEST_F(RuntimeTest, InstanceCreatePlacesEachSuccessInItsOwnResult) {
  auto p = vm::NewWcloudWvminstancesPostParams().WithCloudInstanceID("ci");
  for (int code : {200, 201, 202}) {
    // The null element is deliberate: it must keep its place in the list as an empty entry, giving
    // size 2 instead of being dropped.
    service_.ServeAny(Typed(code, R"([{"serverName":"s1"},null])"));
    vm::WcloudWvminstancesPostResults r =
        client_.WCloudwVMInstances->WcloudWvminstancesPost(&p, auth_);
    ASSERT_FALSE(r.error) << r.error.Text();
    EXPECT_EQ(r.OK.has_value(), code == 200);
    EXPECT_EQ(r.Created.has_value(), code == 201);
    EXPECT_EQ(r.Accepted.has_value(), code == 202);
    // Only the result that matches the status is filled, so the payload has to be picked by code;
    // the other two optionals are empty and must not be dereferenced.
    const models::WVMInstanceList& list = code == 200   ? r.OK->Payload
                                          : code == 201 ? r.Created->Payload
                                                        : r.Accepted->Payload;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->ServerName, "s1");
    EXPECT_FALSE(list[1].has_value());
  }
  // No body, an empty array and a JSON null all count as success with an empty list. Created must
  // still be set, because it is what tells the caller which status came back.
  for (const char* empty : {"", "[]", "null"}) {
    service_.ServeAny(Typed(201, empty));
    auto r = client_.WCloudwVMInstances->WcloudWvminstancesPost(&p, auth_);
    ASSERT_TRUE(r.Created.has_value()) << empty;
    EXPECT_TRUE(r.Created->Payload.empty());
  }
}

TEST_F(RuntimeTest, ErrorStatusBodies) {
  auto p = vm::NewWcloudWvminstancesPostParams().WithCloudInstanceID("ci");
  // An error reply without a body still yields the status record, with its payload present and its
  // fields at their defaults, hence "Code:0" and the blank texts in the message below.
  service_.ServeAny(Typed(400));
  auto r = client_.WCloudwVMInstances->WcloudWvminstancesPost(&p, auth_);
  const auto* bad = r.error.As<vm::WcloudWvminstancesPostBadRequest>();
  ASSERT_NE(bad, nullptr);
  ASSERT_TRUE(bad->Payload.has_value());
  EXPECT_EQ(r.error.Text(),
            "[POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances][400] "
            "wcloudWvminstancesPostBadRequest  &{Code:0 Description: Error: Message:}");

  // A body that is not JSON is the decoder's error, not the status record.
  service_.ServeAny(Typed(400, "<html>bad gateway</html>"));
  r = client_.WCloudwVMInstances->WcloudWvminstancesPost(&p, auth_);
  EXPECT_EQ(r.error.As<ResponseRecord>(), nullptr);
  EXPECT_TRUE(r.error.Text().starts_with("invalid character '<'")) << r.error.Text();
  // The same holds for a success status: a truncated body gives an error and leaves Created empty,
  // so a caller never sees a half-read result.
  service_.ServeAny(Typed(201, "{"));
  r = client_.WCloudwVMInstances->WcloudWvminstancesPost(&p, auth_);
  EXPECT_FALSE(r.Created.has_value());
  EXPECT_TRUE(r.error);
}

TEST_F(RuntimeTest, ReplyMediaTypes) {
  auto p = vm::NewWcloudWvminstancesGetParams().WithCloudInstanceID("ci").WithWvmInstanceID("i");
  // Captures by reference, so every use repeats the same request against whichever reply was set
  // last.
  auto call = [&] { return client_.WCloudwVMInstances->WcloudWvminstancesGet(&p, auth_); };

  {
    // The raw server is given just a status line and a body, with no media type named. The reply
    // must still be read as JSON.
    testing_support::RawHttpServer raw([](const testing_support::ServiceRequest&) {
      return testing_support::RawHttpServer::Reply("HTTP/1.1 200 OK", R"({"serverName":"bare"})");
    });
    WexorIaas bare = New(LoopbackRuntime("127.0.0.1:" + std::to_string(raw.port())));
    auto r = bare.WCloudwVMInstances->WcloudWvminstancesGet(&p, auth_);
    ASSERT_FALSE(r.error()) << r.error().Text();
    EXPECT_EQ(r.value()->Payload->ServerName, "bare");
  }

  // 502 is not a status this operation declares, so the failure is the generic one and the HTML
  // body is not what gets reported.
  service_.ServeAny(Typed(502, "<html>gateway</html>", "text/html"));
  EXPECT_NE(call().error().As<UnexpectedStatusError>(), nullptr);

  // A declared status with an empty body gives its record even under a media type that has no
  // reader, since there is nothing to read.
  service_.ServeAny(Typed(404, "", "text/html"));
  EXPECT_NE(call().error().As<vm::WcloudWvminstancesGetNotFound>(), nullptr);

  // The body is valid JSON, yet it is refused: the reader is chosen by the media type, not by
  // looking at the content.
  service_.ServeAny(Typed(200, "{}", "application/x-weird"));
  EXPECT_EQ(call().error().Text(), "no consumer: \"application/x-weird\"");
  // A media type that does not parse is reported with the parser's own text behind a prefix, apart
  // from the unknown type case above.
  service_.ServeAny(Typed(200, "{}", "json"));
  EXPECT_EQ(call().error().Text(), "parse content type: mime: expected slash after first token");
}

// A declared error status whose body cannot be read, such as a gateway's
// page, keeps its status in the failure; a success keeps the reader's text.
TEST_F(RuntimeTest, AnUnreadableErrorReplyNamesItsStatus) {
  auto p = vm::NewWcloudWvminstancesGetParams().WithCloudInstanceID("ci").WithWvmInstanceID("i");
  // The first two bodies fail because no reader turns HTML into the record, and the message shows
  // the type without its charset parameter. The third claims to be JSON, so the decoder fails
  // instead. All three end in the status; the last, a 200, has no such suffix.
  const std::pair<testing_support::ServiceReply, std::string> cases[] = {
      {Typed(404, "<html>gone</html>", "text/html; charset=utf-8"),
       "cannot read a \"text/html\" reply into Error (status 404)"},
      {Typed(500, "<html>bad gateway</html>", "text/html"),
       "cannot read a \"text/html\" reply into Error (status 500)"},
      {Typed(500, "<html>bad gateway</html>", "application/json"),
       "invalid character '<' in JSON text (status 500)"},
      {Typed(200, "<html>fine</html>", "text/html"),
       "cannot read a \"text/html\" reply into WVMInstance"},
  };
  for (const auto& [reply, error] : cases) {
    service_.ServeAny(reply);
    EXPECT_EQ(client_.WCloudwVMInstances->WcloudWvminstancesGet(&p, auth_).error().Text(), error)
        << reply.body;
  }
}

TEST_F(RuntimeTest, OpenValuesKeepTheirNumbersAndAreAbsentWithoutBody) {
  auto p = w_cloud_tasks::NewWcloudTasksDeleteParams().WithTaskID("t");
  // The value 1.50 and the key order b, a are chosen to show what survives: the number keeps its
  // trailing zero, while the keys are written back sorted.
  service_.ServeAny(Typed(200, R"({"b":1.50,"a":[true,"x"]})"));
  auto r = client_.WCloudTasks->WcloudTasksDelete(&p, auth_);
  ASSERT_TRUE(r.value().has_value());
  EXPECT_EQ(r.value()->Payload.Find("b")->text(), "1.50");
  EXPECT_EQ(models::ToJson(*r.value()).value(), R"({"Payload":{"a":[true,"x"],"b":1.50}})");
  // For an open value, no body and a JSON null come to the same thing: the record exists and its
  // payload is null. It is written as null in JSON and as <nil> in the message.
  for (const char* empty : {"", "null"}) {
    service_.ServeAny(Typed(200, empty));
    r = client_.WCloudTasks->WcloudTasksDelete(&p, auth_);
    ASSERT_TRUE(r.value().has_value());
    EXPECT_TRUE(r.value()->GetPayload().is_null());
    EXPECT_EQ(models::ToJson(*r.value()).value(), R"({"Payload":null})");
    EXPECT_EQ(r.value()->Error(),
              "[DELETE /wcloud/v1/tasks/{task_id}][200] wcloudTasksDeleteOK  <nil>");
  }
}

TEST_F(RuntimeTest, RecordPayloadsArePresentEvenForAnEmptyBody) {
  auto p = w_cloud_tasks::NewWcloudTasksGetParams().WithTaskID("t");
  service_.ServeAny(Typed(200));
  auto r = client_.WCloudTasks->WcloudTasksGet(&p, auth_);
  ASSERT_TRUE(r.value().has_value());
  // Unlike an open value, a record payload is created even when no body came, so callers can read
  // its fields after any success.
  EXPECT_TRUE(r.value()->Payload.has_value());
  // An array cannot fill a record, so this fails although the body is valid JSON and the status is
  // a success.
  service_.ServeAny(Typed(200, "[1]"));
  EXPECT_TRUE(client_.WCloudTasks->WcloudTasksGet(&p, auth_).error());
}

TEST_F(RuntimeTest, StorageTypesAreAMapAndGoWithoutCredentials) {
  service_.ServeAny(Typed(200, R"({"us-south":[{"type":"ssd"},{"type":"hdd"}],"eu-de":[]})"));
  // This operation takes no authoriser argument, which is why the Authorization and Crn headers
  // must both be missing from the request.
  auto r = client_.StorageTypes->ServiceBrokerStoragetypesGet(nullptr);
  ASSERT_FALSE(r.error()) << r.error().Text();
  const models::StorageTypes& types = r.value()->Payload;
  ASSERT_EQ(types.size(), 2u);
  ASSERT_EQ(types.at("us-south")->size(), 2u);
  EXPECT_EQ((*types.at("us-south"))[1]->Type, "hdd");
  // A region with an empty list stays in the map with a present, empty value, so it can be told
  // apart from a region that is not listed.
  EXPECT_TRUE(types.at("eu-de")->empty());
  const testing_support::ServiceRequest got = service_.last();
  EXPECT_EQ(got.target, "/broker/v1/storage-types");
  EXPECT_FALSE(got.HasHeader("Authorization"));
  EXPECT_FALSE(got.HasHeader("Crn"));

  service_.ServeAny(Typed(200));
  r = client_.StorageTypes->ServiceBrokerStoragetypesGet(nullptr);
  ASSERT_TRUE(r.value().has_value());
  EXPECT_TRUE(r.value()->Payload.empty());
  // An empty array is not taken as an empty map. Only an absent body is read that way here.
  service_.ServeAny(Typed(200, "[]"));
  EXPECT_TRUE(client_.StorageTypes->ServiceBrokerStoragetypesGet(nullptr).error());
}

TEST_F(RuntimeTest, BodiesAreJsonWithMarkupCharactersAndALineEnd) {
  service_.ServeAny(Typed(201));
  models::WVMInstanceCreate body;
  body.ServerName = "a<b>&c";
  auto p = vm::NewWcloudWvminstancesPostParams().WithCloudInstanceID("ci").WithBody(body);
  ASSERT_FALSE(client_.WCloudwVMInstances->WcloudWvminstancesPost(&p, auth_).error);
  const std::string sent = service_.last().body;
  EXPECT_NE(sent.find("\"serverName\":\"a<b>&c\""), std::string::npos) << sent;
  // The whole body is compared, so both the unescaped markup characters and the single closing
  // newline are fixed parts of what is sent.
  EXPECT_EQ(sent, models::ToJson(body, {.escape_html = false}).value() + "\n");
}

TEST_F(RuntimeTest, OptionalQueryAndHeaderValues) {
  service_.ServeAny(Typed(200));
  auto hw = hardware_platforms::NewServiceBrokerHardwareplatformsGetParams().WithRegionZone("");
  ASSERT_FALSE(client_.HardwarePlatforms->ServiceBrokerHardwareplatformsGet(&hw).error());
  // An empty query value is left out altogether: the target has no question mark and no empty
  // region parameter.
  EXPECT_EQ(service_.last().target, "/broker/v1/hardware-platforms");

  // A present but empty language goes out as an empty header line.
  auto ev = w_cloud_events::NewWcloudEventsGetsinceParams()
                .WithCloudInstanceID("ci")
                .WithAcceptLanguage("")
                .WithTime("");
  ASSERT_FALSE(client_.WCloudEvents->WcloudEventsGetsince(&ev, auth_).error());
  const testing_support::ServiceRequest sent = service_.last();
  // The empty time is dropped from the query too, so the request line ends right after "events".
  // Headers differ: the empty language is still sent.
  EXPECT_TRUE(sent.raw.starts_with("GET /wcloud/v1/cloud-instances/ci/events HTTP/1.1\r\n"))
      << sent.raw;
  EXPECT_NE(sent.raw.find(HeaderLine("Accept-Language", "")), std::string::npos) << sent.raw;
}

TEST_F(RuntimeTest, ACallWithoutParametersUsesAFreshRecord) {
  service_.ServeAny(Typed(200, R"({"images":[]})"));
  auto r = client_.WCloudImages->WcloudImagesGetall(nullptr, auth_);
  ASSERT_FALSE(r.error()) << r.error().Text();
  // The null parameters behave like a newly made record, whose default timeout is the 30 seconds
  // checked below.
  EXPECT_EQ(service_.last().target, "/wcloud/v1/images");
  EXPECT_EQ(w_cloud_images::NewWcloudImagesGetallParams().timeout, 30s);
}

TEST_F(RuntimeTest, ATimeoutThatHasRunOutFailsAtOnce) {
  // A timeout of zero puts the deadline at the moment of the call, so it has already passed and
  // the request must not go out.
  auto p = w_cloud_tasks::NewWcloudTasksGetParams().WithTaskID("t").WithTimeout(0ms);
  EXPECT_TRUE(client_.WCloudTasks->WcloudTasksGet(&p, auth_).error());
  EXPECT_TRUE(service_.requests().empty());
}

// What a call asks of the transport: a deadline its timeout away, or, with
// a context, the context's deadline and its cancellation in place of it.
class CallLimitsTest : public ::testing::Test {
 protected:
  base::Error Call(const w_cloud_tasks::WcloudTasksGetParams& p) {
    return client_.WCloudTasks->WcloudTasksGet(&p, &TestAuthorizer()).error();
  }
  // Needs at least one recorded request, because back() on an empty container is undefined. Check
  // the count first where a call might have sent nothing.
  const platform::http::Request& Sent() const { return fake_->requests().back(); }

  // The scheme comes from the runtime's {"http"} list, and the "/" base path adds nothing in front
  // of the operation's path.
  static constexpr const char* kTask = "http://svc.example/wcloud/v1/tasks/t";
  std::shared_ptr<FakeRoundTrip> fake_ = std::make_shared<FakeRoundTrip>();
  // Shares fake_ with the test, so requests made by the client can be read back through it. fake_
  // must stay declared above, or a null transport would be passed in.
  WexorIaas client_ = New(NewRuntime(
      "svc.example", "/", {"http"},
      std::make_shared<const platform::http::Client>(platform::http::Client{fake_, {}})));
  w_cloud_tasks::WcloudTasksGetParams params_ =
      w_cloud_tasks::NewWcloudTasksGetParams().WithTaskID("t");
};

TEST_F(CallLimitsTest, TheTimeoutEndsAWaitingRequest) {
  using platform::http::TransportError;
  // The timeout is a canned failure, so the test does not wait. It checks that the error's kind
  // reaches the caller unchanged.
  fake_->Fail("GET", kTask,
              TransportError::For(testing_support::MakeRequest("GET", kTask),
                                  TransportError::Kind::kTimeout, "timeout exceeded"));
  // The deadline is computed from a clock reading somewhere inside the call. Readings before and
  // after give bounds for it, so the checks hold however slowly the test runs.
  const auto before = platform::http::Clock::now();
  base::Error e = Call(params_.WithTimeout(200ms));
  const auto after = platform::http::Clock::now();
  EXPECT_TRUE(platform::http::IsTransportError(e, TransportError::Kind::kTimeout)) << e.Text();
  ASSERT_EQ(fake_->requests().size(), 1u);
  ASSERT_TRUE(Sent().deadline.has_value());
  EXPECT_GE(*Sent().deadline, before + 200ms);
  EXPECT_LE(*Sent().deadline, after + 200ms);
  // Without a context there is nothing to poll, so the cancellation callback is left empty and a
  // transport has to test it before calling it.
  EXPECT_FALSE(Sent().cancelled);
}

TEST_F(CallLimitsTest, AContextGovernsAloneAndCanBeCancelled) {
  using platform::http::TransportError;
  fake_->On("GET", kTask, FakeRoundTrip::Reply(200));
  // A plain context has no deadline, and it replaces the 100 ms timeout instead of being combined
  // with it, so the request carries no deadline at all.
  EXPECT_FALSE(Call(params_.WithTimeout(100ms).WithContext(Context())));
  EXPECT_FALSE(Sent().deadline.has_value());
  const Context::Clock::time_point deadline = Context::Clock::now() + 1h;
  fake_->On("GET", kTask, FakeRoundTrip::Reply(200));
  EXPECT_FALSE(Call(params_.WithContext(Context::WithDeadline(deadline))));
  // The deadline is passed on exactly, an hour away, with no shortening by the parameters' own
  // timeout.
  EXPECT_EQ(Sent().deadline, deadline);

  // A cancellation while the request is on its way is seen by the transport.
  Context context;
  // Runs in place of the transport, while the call is in progress. Polling before and after Cancel
  // shows that the request follows the live context and not a copy of its state taken when the
  // request was built.
  fake_->On("GET", kTask, [&context](const platform::http::Request& r) {
    if (!r.cancelled) {
      ADD_FAILURE() << "the request has no cancellation to poll";
    } else {
      EXPECT_FALSE(r.cancelled());
      context.Cancel();
      EXPECT_TRUE(r.cancelled());
    }
    return base::Result<platform::http::Response>(
        TransportError::For(r, TransportError::Kind::kCanceled, "request canceled"));
  });
  base::Error e = Call(params_.WithContext(context));
  EXPECT_TRUE(platform::http::IsTransportError(e, TransportError::Kind::kCanceled)) << e.Text();

  // An ended context sends nothing.
  EXPECT_EQ(Call(params_.WithContext(context)).Text(), "context canceled");
  EXPECT_EQ(Call(params_.WithContext(Context::WithDeadline(Context::Clock::now() - 1ms))).Text(),
            "context deadline exceeded");
  // Counts the two successes and the call cancelled on its way. The two calls with an ended
  // context add nothing.
  EXPECT_EQ(fake_->requests().size(), 3u);
}

// Transports over an in-memory round trip, to see the URL itself.
TEST(RuntimeSchemeTest, TheTransportsListDecidesTheScheme) {
  auto fake = std::make_shared<testing_support::FakeRoundTrip>();
  // Replies are registered under full URLs, so the scheme and the joined base path are both part
  // of what is tested. The base "api" gains its leading slash.
  fake->On("GET", "https://svc.example/api/wcloud/v1/images",
           testing_support::FakeRoundTrip::Reply(200));
  fake->On("GET", "http://svc.example/wcloud/v1/images",
           testing_support::FakeRoundTrip::Reply(200));
  auto http = std::make_shared<const platform::http::Client>(platform::http::Client{fake, {}});
  WexorIaas secure = New(NewRuntime("svc.example", "api", {"https"}, http));
  EXPECT_FALSE(secure.WCloudImages->WcloudImagesGetall(nullptr, nullptr).error());
  // An empty base adds no segment, and an empty scheme list leaves the choice to the operation,
  // which here ends at http.
  WexorIaas open = New(NewRuntime("svc.example", "", {}, http));
  EXPECT_FALSE(open.WCloudImages->WcloudImagesGetall(nullptr, nullptr).error());
}

// No transport is there to fall back on: a runtime made without an HTTP
// client fails the operations that bring none, and sends nothing.
TEST(RuntimeSchemeTest, WithoutAnHTTPClientNothingIsSent) {
  WexorIaas bare = New(NewRuntime("svc.example", "/", {"https"}));
  EXPECT_EQ(bare.WCloudImages->WcloudImagesGetall(nullptr, nullptr).error().Text(),
            "GET request to svc.example failed: no HTTP transport");
}

// A transport that hands back a record the method does not return.
class WrongRecordTransport : public ClientTransport {
 public:
  // Takes shared ownership and accepts null, which the last case below uses for a success that
  // carries no record.
  explicit WrongRecordTransport(std::shared_ptr<ResponseRecord> record) : record_(record) {}
  // Ignores the operation and returns the same record as a success each time, which lets one
  // transport mislead any method.
  ReadResult Submit(const ClientOperation&) override { return ReadResult(record_); }

 private:
  std::shared_ptr<ResponseRecord> record_;
};

TEST(UnexpectedSuccessTest, NamesTheOperationOrTheGroupAndTheTypeGot) {
  // A real success record, but of an operation that neither of the two methods called below
  // returns.
  auto other = std::make_shared<w_cloud_tasks::WcloudTasksGetOK>();
  WexorIaas c = New(std::make_shared<WrongRecordTransport>(other));
  auto one = c.WCloudwVMInstances->WcloudWvminstancesPut(nullptr, nullptr);
  EXPECT_EQ(one.error().Text(),
            "unexpected success response for wcloud.wvminstances.put: API contract not enforced by "
            "server. Client expected to get an error, but got: *w_cloud_tasks.WcloudTasksGetOK");
  // A method with several success types names its group in the message, where a method with one
  // names the operation. None of its results may be set, so the error is the only outcome.
  auto many = c.WCloudwVMInstances->WcloudWvminstancesPost(nullptr, nullptr);
  EXPECT_FALSE(many.OK || many.Created || many.Accepted);
  EXPECT_EQ(many.error.Text(),
            "unexpected success response for w_cloud_w_vm_instances: API contract not enforced by "
            "server. Client expected to get an error, but got: *w_cloud_tasks.WcloudTasksGetOK");
  // A null record takes the same path as a wrong one and is named <nil>, so a reply without a
  // record must not be dereferenced or taken as a success.
  WexorIaas none = New(std::make_shared<WrongRecordTransport>(nullptr));
  EXPECT_TRUE(
      none.WCloudTasks->WcloudTasksGet(nullptr, nullptr).error().Text().ends_with("got: <nil>"));
}

}  // namespace
}  // namespace client
