// Every operation of the broker and platform API against a loopback service:
// what goes on the wire, and what each declared and undeclared status gives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "base/strings.hpp"
#include "client/fake_service_client.hpp"
#include "client/operation_walk.hpp"
#include "client/w_cloud_tasks/w_cloud_tasks_client.hpp"

// A namespace of its own: the service and broker tables share their helpers' names.
namespace client::broker_operations {
namespace {

using ::testing::HasSubstr;
using testing::HeaderLine;
using testing::Typed;
using testing_support::ServiceRequest;

// Which of the two broker headers an operation writes.
enum class Broker { kNone, kVersion, kVersionAndIdentity };

// The expectations for one operation. In statuses the part before the bar lists each success as
// code and payload name, the part after it the declared error codes: "200:Catalog |" means one
// success and no declared error. SplitRow reads it, as well as request.
struct Row {
  const char* name;
  const char* id;
  const char* request;  // method and path pattern
  // Says whether the operation takes an authorizer, and so whether Authorization and Crn must be
  // on the wire or must be missing.
  bool auth;
  Broker headers;
  const char* query;       // with every value given
  // Differs from an empty text only for an operation with a default in its query, as
  // ServiceBrokerAuthLogin has with access_type=online.
  const char* bare_query;  // with the record as its constructor makes it
  const char* body;        // given and sent; null for an operation without a body
  const char* bare_body;   // sent with the record as its constructor makes it
  // Successes with their payloads, "|", errors.
  const char* statuses;
};

// GoogleTest finds this overload through the namespace of Row and prints the name when a case
// fails; without it the parameter would show up as a dump of bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Written from the service's API description, not from the operation table.
constexpr Row kRows[] = {
    {"ServiceBrokerAuthCallback", "serviceBroker.auth.callback", "GET /auth/v1/callback", false,
     Broker::kNone, "", "", nullptr, "", "200:AccessToken | 401 500"},
    {"ServiceBrokerAuthDeviceCodePost", "serviceBroker.auth.device.code.post",
     "POST /auth/v1/device/code", false, Broker::kNone, "", "", nullptr, "",
     "200:DeviceCode | 403 500"},
    {"ServiceBrokerAuthDeviceTokenPost", "serviceBroker.auth.device.token.post",
     "POST /auth/v1/device/token", false, Broker::kNone, "", "", R"({"deviceCode":"d<&>1"})", "{}",
     "200:Token | 400 403 429 500"},
    {"ServiceBrokerAuthInfoToken", "serviceBroker.auth.info.token", "GET /auth/v1/info/token", true,
     Broker::kNone, "", "", nullptr, "", "200:TokenExtra | 500"},
    {"ServiceBrokerAuthInfoUser", "serviceBroker.auth.info.user", "GET /auth/v1/info/user", true,
     Broker::kNone, "", "", nullptr, "", "200:UserInfo | 500"},
    {"ServiceBrokerAuthLogin", "serviceBroker.auth.login", "GET /auth/v1/login", false,
     Broker::kNone,
     "access_type=offline&redirect_url=https%3A%2F%2Fr.example%2Fcb%3Fx%3D1&user_id=u+1",
     "access_type=online", nullptr, "", "200:AccessToken | 401 500"},
    {"ServiceBrokerAuthLogout", "serviceBroker.auth.logout", "GET /auth/v1/logout", true,
     Broker::kNone, "", "", nullptr, "", "200:Object | 500"},
    {"ServiceBrokerAuthRegistration", "serviceBroker.auth.registration",
     "GET /auth/v1/registration", false, Broker::kNone,
     "entitlement_id=e1&icn=i1&plan=lite&redirect_url=https%3A%2F%2Fr.example%2Fcb%3Fx%3D1&"
     "regions=us-south%2Ceu-de&tenant_id=t1",
     "", nullptr, "", "200:AccessToken | 401 500"},
    {"ServiceBrokerAuthRegistrationCallback", "serviceBroker.auth.registration.callback",
     "GET /auth/v1/callback-registration", false, Broker::kNone, "", "", nullptr, "",
     "200:AccessToken | 401 500"},
    {"ServiceBrokerAuthTokenPost", "serviceBroker.auth.token.post", "POST /auth/v1/token", false,
     Broker::kNone, "", "", R"({"refreshToken":"r<&>1","source":"cli"})", "",
     "200:Token | 400 403 429 500"},
    {"SkyrelServiceInstanceGet", "skyrel.serviceInstance.get",
     "GET /skyrel_v1/service_instances/{instance_id}", true, Broker::kNone, "", "", nullptr, "",
     "200:ServiceInstance | 400"},
    {"SkyrelServiceInstancePut", "skyrel.serviceInstance.put",
     "PUT /skyrel_v1/service_instances/{instance_id}", true, Broker::kNone, "", "",
     R"({"enabled":true,"reason_code":"r<&>1"})", "", "200:ServiceInstance | 400"},
    {"CatalogGet", "catalog.get", "GET /v2/catalog", true, Broker::kVersion, "", "", nullptr, "",
     "200:Catalog |"},
    {"ServiceBrokerHealth", "serviceBroker.health", "GET /broker/v1/health", false, Broker::kNone,
     "", "", nullptr, "", "200:Health | 400"},
    {"ServiceBrokerHealthHead", "serviceBroker.health.head", "HEAD /broker/v1/health", false,
     Broker::kNone, "", "", nullptr, "", "200:Health | 400"},
    {"ServiceBrokerVersion", "serviceBroker.version", "GET /broker/v1/version", true, Broker::kNone,
     "", "", nullptr, "", "200:Version | 400"},
    {"ServiceBindingBinding", "serviceBinding.binding",
     "PUT /v2/service_instances/{instance_id}/service_bindings/{binding_id}", true,
     Broker::kVersionAndIdentity, "accepts_incomplete=true", "",
     R"({"app_guid":"g<&>1","plan_id":"p","service_id":"s"})", "",
     "200:ServiceBinding 201:ServiceBinding 202:AsyncOperation | 400 409 422"},
    {"ServiceBindingGet", "serviceBinding.get",
     "GET /v2/service_instances/{instance_id}/service_bindings/{binding_id}", true,
     Broker::kVersionAndIdentity, "", "", nullptr, "", "200:ServiceBindingResource | 404"},
    {"ServiceBindingLastOperationGet", "serviceBinding.lastOperation.get",
     "GET /v2/service_instances/{instance_id}/service_bindings/{binding_id}/last_operation", true,
     Broker::kVersion, "operation=op%261&plan_id=p+1&service_id=s%2F1", "", nullptr, "",
     "200:LastOperationResource | 400 410"},
    {"ServiceBindingUnbinding", "serviceBinding.unbinding",
     "DELETE /v2/service_instances/{instance_id}/service_bindings/{binding_id}", true,
     Broker::kVersionAndIdentity, "accepts_incomplete=true&plan_id=p+1&service_id=s%2F1", "",
     nullptr, "", "200:Object 202:AsyncOperation | 400 410"},
    {"ServiceInstanceDeprovision", "serviceInstance.deprovision",
     "DELETE /v2/service_instances/{instance_id}", true, Broker::kVersionAndIdentity,
     "accepts_incomplete=true&plan_id=p+1&service_id=s%2F1", "", nullptr, "",
     "200:Object 202:AsyncOperation | 400 410 422"},
    {"ServiceInstanceGet", "serviceInstance.get", "GET /v2/service_instances/{instance_id}", true,
     Broker::kVersionAndIdentity, "", "", nullptr, "", "200:ServiceInstanceResource | 404"},
    {"ServiceInstanceLastOperationGet", "serviceInstance.lastOperation.get",
     "GET /v2/service_instances/{instance_id}/last_operation", true, Broker::kVersion,
     "operation=op%261&plan_id=p+1&service_id=s%2F1", "", nullptr, "",
     "200:LastOperationResource | 400 410"},
    {"ServiceInstanceProvision", "serviceInstance.provision",
     "PUT /v2/service_instances/{instance_id}", true, Broker::kVersionAndIdentity,
     "accepts_incomplete=true", "", R"({"context":{"a":"<&>"},"plan_id":"p","service_id":"s"})", "",
     "200:ServiceInstanceProvision 201:ServiceInstanceProvision "
     "202:ServiceInstanceAsyncOperation | 400 409 422"},
    {"ServiceInstanceUpdate", "serviceInstance.update", "PATCH /v2/service_instances/{instance_id}",
     true, Broker::kVersionAndIdentity, "accepts_incomplete=true", "",
     R"({"plan_id":"p<&>1","service_id":"s"})", "",
     "200:Object 202:ServiceInstanceAsyncOperation | 400 422"},
    {"ServiceBrokerSwaggerspec", "serviceBroker.swaggerspec", "GET /v1/swagger.json", false,
     Broker::kNone, "", "", nullptr, "", "200:Object |"},
};

// A reply body for each payload, written as the payload's own JSON renders
// it, so that the record's text shows it unchanged.
const std::map<std::string, std::string> kPayloads = {
    {"AccessToken", R"({"accessToken":"a1"})"},
    {"AsyncOperation", R"({"operation":"op-1"})"},
    {"Catalog", R"({"services":[]})"},
    {"DeviceCode", R"({"deviceCode":"d1","expiresIn":600,"interval":5,"userCode":"U-1",)"
                   R"("verificationURL":"https://v.example"})"},
    {"Health", R"({"status":"ok"})"},
    {"LastOperationResource", R"({"description":"d","state":"in progress"})"},
    {"Object", R"({"a":[1.50,true],"b":{"c":null}})"},
    {"ServiceBinding", R"({"credentials":{"k":"v"},"route_service_url":"https://r",)"
                       R"("syslog_drain_url":"s","volume_mounts":[]})"},
    {"ServiceBindingResource", R"({"credentials":{"k":"v"},"parameters":{"p":1},)"
                               R"("route_service_url":"https://r","syslog_drain_url":"s",)"
                               R"("volume_mounts":[]})"},
    {"ServiceInstance", R"({"active":true,"enable":false,"last_active":1.5})"},
    {"ServiceInstanceAsyncOperation", R"({"dashboard_url":"https://d","operation":"op-1"})"},
    {"ServiceInstanceProvision", R"({"dashboard_url":"https://d"})"},
    {"ServiceInstanceResource", R"({"dashboard_url":"https://d","parameters":{"p":1},)"
                                R"("plan_id":"p","service_id":"s"})"},
    {"Token", R"({"accessToken":"a1","expires":"2024-01-02T03:04:05.000Z","refreshToken":"r1",)"
              R"("type":"Bearer"})"},
    {"TokenExtra", R"({"expiresIn":60,"serverTime":"2024-01-02T03:04:05.000+01:00",)"
                   R"("token":{"accessToken":"a1","expires":null,"refreshToken":null,)"
                   R"("type":null},"valid":true})"},
    {"UserInfo",
     R"({"email":"e@x.example","id":"u1","imageURL":"https://i","memberOf":["g1"],"name":"n"})"},
    {"Version", R"({"buildDate":"2024-01-02","goVersion":"go1","hostname":"h","version":"1.2.3"})"},
};

// Ids that must travel escaped, given to the path parameters in the order in
// which the pattern names them.
const std::pair<const char*, const char*> kIds[] = {{"a/b c", "a%2Fb%20c"}, {"k/1", "k%2F1"}};

// Every value an operation may take; each takes only its own.
CallOptions AllValues() {
  CallOptions o;
  // Several values hold characters that must be escaped in a query: the space in "p 1" becomes a
  // plus sign, the & in "op&1" becomes %26 and the slash in "s/1" becomes %2F. In a path a space
  // is written as %20 instead. Changing a value here means changing the query texts in kRows too.
  o.values = {{"X-Broker-API-Originating-Identity", "cloudfoundry eyJ1c2VyX2lkIjoiMSJ9"},
              {"X-Broker-API-Version", "2.14"},
              {"accepts_incomplete", "true"},
              {"operation", "op&1"},
              {"plan_id", "p 1"},
              {"service_id", "s/1"},
              {"access_type", "offline"},
              {"redirect_url", "https://r.example/cb?x=1"},
              {"user_id", "u 1"},
              {"entitlement_id", "e1"},
              {"icn", "i1"},
              {"plan", "lite"},
              {"regions", "us-south,eu-de"},
              {"tenant_id", "t1"}};
  o.auth = &testing::TestAuthorizer();
  return o;
}

// The request and statuses texts of a row, taken apart. The order of the successes is kept,
// because the steps use the first one as the plain good reply.
struct Split {
  std::string method, pattern;
  std::vector<std::pair<int, std::string>> successes;  // status and payload
  std::vector<int> errors;
};

// Reads a row's compact texts. "DELETE /v2/x" would give the method DELETE and the pattern /v2/x,
// cut at the first space.
Split SplitRow(const Row& row) {
  Split s;
  const std::string request = row.request;
  s.method = request.substr(0, request.find(' '));
  s.pattern = request.substr(request.find(' ') + 1);
  // Words are split at white space, so the bar must stand by itself with spaces around it.
  std::istringstream in(row.statuses);
  std::string word;
  bool errors = false;
  while (in >> word) {
    // Words before the bar are successes and those after it are errors, so "200:Object
    // 202:AsyncOperation | 400 410" gives two pairs and then the errors 400 and 410.
    if (word == "|") {
      errors = true;
    } else if (errors) {
      s.errors.push_back(std::stoi(word));
    } else {
      // A success must have its colon. Without one the whole word would be taken for the code and
      // for the payload name as well.
      const size_t colon = word.find(':');
      s.successes.emplace_back(std::stoi(word.substr(0, colon)), word.substr(colon + 1));
    }
  }
  return s;
}

TEST(OperationTableTest, HoldsExactlyTheBrokerAndPlatformOperations) {
  std::set<std::string> expected;
  for (const Row& row : kRows) expected.insert(row.name);
  const testing::TableGroups table = testing::InGroupsOf(expected);
  // The set above would swallow a row entered twice, so the number of rows is checked by itself.
  EXPECT_EQ(std::size(kRows), 26u);
  EXPECT_EQ(table.groups, (std::set<std::string>{"authentication", "catalog", "iaas_service_broker",
                                                 "service_bindings", "service_instances",
                                                 "skyrel_service_instances", "swagger_spec"}));
  // Set equality works in both directions: an operation without a row fails, and so does a row
  // without an operation.
  EXPECT_EQ(table.operations, expected);
}

// A transport that hands back a record of another operation.
class WrongRecordTransport : public ClientTransport {
 public:
  // Returns a success, but with a record type that no operation in kRows can expect. This drives
  // the client methods into the branch that reports a broken contract.
  ReadResult Submit(const ClientOperation&) override {
    return ReadResult(std::make_shared<w_cloud_tasks::WcloudTasksGetOK>());
  }
};

// A transport that writes the request as the runtime would and keeps it,
// sending nothing.
class KeepingTransport : public ClientTransport {
 public:
  // The request is first stored and then written in place, so it can still be inspected after the
  // call has returned.
  ReadResult Submit(const ClientOperation& op) override {
    kept.emplace_back(op.Method, op.PathPattern);
    if (base::Error e = op.Params->WriteToRequest(kept.back(), nullptr)) return e;
    // The call must end somehow without a reply, so it ends with an error. Tests that use this
    // transport look at kept and ignore the outcome.
    return base::Error::New("kept");
  }
  std::vector<ClientRequest> kept;
};

// Holds one row together with the operation it describes, found by name. SetUp works out the ids
// and the escaped path once; the steps then call the operation through client_ and compare what
// service_ saw or what the client returned.
class BrokerOperationTest : public ::testing::TestWithParam<Row> {
 public:
  // The steps of the one test, each on the operation of the row.
  void SendsItsRequest();
  void WithTheConstructorsValuesSendsItsDefaults();
  void GivesTheRecordOfEachDeclaredStatus();
  void GivesTheDecodersErrorForABodyItCannotRead();
  void GivesUnexpectedStatusErrorForUndeclaredStatuses();
  void NamesTheContractItsMethodBreaks();

 protected:
  // A failed assertion here makes GoogleTest skip the test body, so the steps can rely on op_
  // being set.
  void SetUp() override {
    row_ = GetParam();
    split_ = SplitRow(row_);
    op_ = testing::FindOperation(row_.name);
    ASSERT_NE(op_, nullptr) << row_.name;
    expected_path_ = split_.pattern;
    const std::vector<std::string> names = testing::Placeholders(split_.pattern);
    // Keeps the loop below inside kIds. A pattern with a third placeholder needs a third id there
    // first.
    ASSERT_LE(names.size(), std::size(kIds));
    for (size_t i = 0; i < names.size(); ++i) {
      // The client is given the raw id, while the expected path gets the escaped one. For a
      // binding, instance_id and binding_id give
      // /v2/service_instances/a%2Fb%20c/service_bindings/k%2F1.
      ids_[names[i]] = kIds[i].first;
      expected_path_ = base::ReplaceAll(expected_path_, "{" + names[i] + "}", kIds[i].second);
    }
  }

  // The ids, and `values` besides.
  CallOptions With(CallOptions options) const {
    // The options are a copy, so the caller's stay as they are. An id replaces any value already
    // stored under the same name.
    for (const auto& [name, id] : ids_) options.values[name] = id;
    return options;
  }
  CallOutcome Call(const CallOptions& options) { return op_->call(client_, options); }

  void ExpectBrokerHeaders(const ServiceRequest& got, const char* version, const char* identity);
  // The start of every record's text: the path pattern with its placeholders, the status and the
  // record's name, closed by two spaces. For the HEAD health check it is "[HEAD
  // /broker/v1/health][200] serviceBrokerHealthHeadOK  ".
  std::string Prefix(int code) const {
    return "[" + std::string(row_.request) + "][" + std::to_string(code) + "] " +
           testing::TextName(row_.name, code) + "  ";
  }
  // A reply to HEAD carries no body, whatever the service puts into it.
  bool Bodiless() const { return split_.method == "HEAD"; }

  Row row_;
  Split split_;
  const OperationInfo* op_ = nullptr;
  std::map<std::string, std::string> ids_;
  std::string expected_path_;
  // client_ below is made from this service, so the two must stay in this order.
  testing_support::FakeService service_;
  WexorIaas client_ = testing::ClientOf(service_);
};

// The row decides which headers may appear, and the arguments say with what value. A null identity
// means that none was given; an empty one means that the header must be there without a value.
void BrokerOperationTest::ExpectBrokerHeaders(const ServiceRequest& got, const char* version,
                                              const char* identity) {
  // The absence matters because AllValues offers the header to all operations alike.
  if (row_.headers == Broker::kNone) {
    EXPECT_FALSE(got.HasHeader("X-Broker-Api-Version"));
  } else {
    EXPECT_THAT(got.raw, HasSubstr(HeaderLine("X-Broker-Api-Version", version)));
  }
  // An operation that writes only the version must leave the identity out even when the caller
  // supplied one.
  if (row_.headers != Broker::kVersionAndIdentity || identity == nullptr) {
    EXPECT_FALSE(got.HasHeader("X-Broker-Api-Originating-Identity"));
  } else {
    EXPECT_THAT(got.raw, HasSubstr(HeaderLine("X-Broker-Api-Originating-Identity", identity)));
  }
}

void BrokerOperationTest::SendsItsRequest() {
  // The operation table is compared with the row before anything is sent, so a wrong entry is
  // reported apart from a wrong request.
  EXPECT_EQ(op_->id, row_.id);
  EXPECT_EQ(op_->method, split_.method);
  EXPECT_EQ(op_->path, split_.pattern);
  EXPECT_EQ(op_->takes_authorizer, row_.auth);
  CallOptions options = With(AllValues());
  // The null test matters: it keeps the body value away from operations that have none.
  if (row_.body) options.values["body"] = row_.body;
  // Answers with the first declared success and no body, which is enough for the call to succeed.
  // This step looks only at the request.
  service_.ServeAny(Typed(split_.successes[0].first));
  CallOutcome out = Call(options);
  ASSERT_FALSE(out.error) << out.error.Text();

  const testing_support::ServiceRequest got = service_.last();
  EXPECT_EQ(got.method, split_.method);
  const std::string query = row_.query;
  // The question mark is expected only together with a query.
  EXPECT_EQ(got.target, expected_path_ + (query.empty() ? "" : "?" + query));
  EXPECT_THAT(got.raw, HasSubstr(HeaderLine("Accept", "application/json")));
  // The content type depends on the method and not on the body, so DELETE requests and POST
  // requests without a body carry it as well.
  if (split_.method == "GET" || split_.method == "HEAD") {
    EXPECT_FALSE(got.HasHeader("Content-Type"));
  } else {
    EXPECT_THAT(got.raw, HasSubstr(HeaderLine("Content-Type", "application/json")));
  }
  if (row_.auth) {
    EXPECT_THAT(got.raw, HasSubstr(HeaderLine("Authorization", "Bearer tok")));
    // Only the presence of Crn is checked, not its value.
    EXPECT_THAT(got.raw, HasSubstr("\r\nCrn: "));
  } else {
    EXPECT_FALSE(got.HasHeader("Authorization"));
    EXPECT_FALSE(got.HasHeader("Crn"));
  }
  ExpectBrokerHeaders(got, "2.14", "cloudfoundry eyJ1c2VyX2lkIjoiMSJ9");
  // The encoder adds a newline to a body. The characters <&> in the samples must arrive as they
  // are, not turned into escapes.
  EXPECT_EQ(got.body, row_.body ? std::string(row_.body) + "\n" : "");
}

void BrokerOperationTest::WithTheConstructorsValuesSendsItsDefaults() {
  service_.ServeAny({split_.successes[0].first, "", {}});
  // Only the ids are given, because an empty id would be refused before sending. No authorizer is
  // passed, and operations that take one must still go through.
  ASSERT_FALSE(op_->call(client_, With({})).error);
  ServiceRequest got = service_.last();
  EXPECT_EQ(got.method, split_.method);
  const std::string bare_query = row_.bare_query;
  EXPECT_EQ(got.target, expected_path_ + (bare_query.empty() ? "" : "?" + bare_query));
  // An unset version is sent as an empty header, whereas an unset identity is not sent at all.
  ExpectBrokerHeaders(got, "", nullptr);
  const std::string bare_body = row_.bare_body;
  EXPECT_EQ(got.body, bare_body.empty() ? "" : bare_body + "\n");

  // An originating identity that is present goes out even when empty.
  CallOptions empty_identity;
  empty_identity.values["X-Broker-API-Originating-Identity"] = "";
  ASSERT_FALSE(op_->call(client_, With(empty_identity)).error);
  // For operations that do not write the identity, the helper expects the header to be missing
  // here too.
  ExpectBrokerHeaders(service_.last(), "", "");

  // Its time limit is the default one.
  auto keeping = std::make_shared<KeepingTransport>();
  // A second client on the keeping transport is needed because the time limit is a property of the
  // request object and cannot be read from the loopback service. The returned error is the
  // transport's own and is dropped.
  op_->call(New(keeping), With({}));
  ASSERT_EQ(keeping->kept.size(), 1u);
  EXPECT_EQ(keeping->kept[0].timeout(), std::chrono::seconds(30));
}

void BrokerOperationTest::GivesTheRecordOfEachDeclaredStatus() {
  const std::string group(op_->group);
  for (const auto& [code, payload] : split_.successes) {
    SCOPED_TRACE(code);
    // Throws when a payload name has no sample, so a new name in kRows needs an entry in
    // kPayloads.
    const std::string& sample = kPayloads.at(payload);
    service_.ServeAny(Typed(code, sample));
    CallOutcome out = Call(With({}));
    ASSERT_FALSE(out.error) << out.error.Text();
    ASSERT_NE(out.result, nullptr);
    EXPECT_EQ(out.result->Code(), code);
    // The type name joins the group, the operation and the status, as in *catalog.CatalogGetOK.
    EXPECT_EQ(out.result->TypeName(), "*" + group + "." + row_.name + testing::StatusName(code));
    // For HEAD the sample does not reach the client, so its text cannot be compared.
    if (!Bodiless()) {
      EXPECT_EQ(out.result->Text(), Prefix(code) + sample);
    }

    // An empty body: an empty record, or no open value at all.
    service_.ServeAny(Typed(code));
    out = Call(With({}));
    ASSERT_NE(out.result, nullptr) << out.error.Text();
    const std::string text = out.result->Text();
    // Must hold before the prefix is cut off below, as substr throws when the text is shorter than
    // that.
    ASSERT_TRUE(text.starts_with(Prefix(code))) << text;
    const std::string rendered = text.substr(Prefix(code).size());
    // An open payload has no record to fall back on, so an empty body leaves it as <nil>. The
    // other payloads are still rendered as an object.
    if (payload == "Object") {
      EXPECT_EQ(rendered, "<nil>");
    } else {
      EXPECT_TRUE(rendered.starts_with("{") && rendered.ends_with("}")) << rendered;
      // Shows that the record was not filled with the values of the sample.
      EXPECT_NE(rendered, sample);
    }
  }
  for (int code : split_.errors) {
    SCOPED_TRACE(code);
    // The body says 409 whatever the status is, which keeps the two apart: for a 400 reply Code()
    // must be 400 while the text reads Code:409.
    service_.ServeAny(Typed(code, R"({"code":409,"description":"d","error":"e","message":"m"})"));
    CallOutcome out = Call(With({}));
    EXPECT_EQ(out.result, nullptr);
    // A declared error status arrives as an error that is itself a response record, so callers can
    // get at its code and payload through As.
    const auto* record = out.error.As<ResponseRecord>();
    ASSERT_NE(record, nullptr) << out.error.Text();
    EXPECT_EQ(record->Code(), code);
    EXPECT_EQ(record->TypeName(), "*" + group + "." + row_.name + testing::StatusName(code));
    EXPECT_EQ(out.error.Text(),
              Prefix(code) + (Bodiless() ? "&{Code:0 Description: Error: Message:}"
                                         : "&{Code:409 Description:d Error:e "
                                           "Message:m}"));
    // Without a body the declared error is still recognised by its status, and its fields show
    // their zero values.
    service_.ServeAny(Typed(code));
    EXPECT_EQ(Call(With({})).error.Text(), Prefix(code) + "&{Code:0 Description: Error: Message:}");
  }
}

void BrokerOperationTest::GivesTheDecodersErrorForABodyItCannotRead() {
  // A HEAD reply has no body that could be broken.
  if (Bodiless()) return;
  // One success and one error cover both decoding paths. The guard is for rows such as CatalogGet,
  // which declare no error.
  std::vector<int> codes = {split_.successes[0].first};
  if (!split_.errors.empty()) codes.push_back(split_.errors[0]);
  for (int code : codes) {
    SCOPED_TRACE(code);
    // The JSON stops in the middle of an object, so decoding fails although the status is a
    // declared one.
    service_.ServeAny(Typed(code, R"({"a":)"));
    CallOutcome out = Call(With({}));
    EXPECT_EQ(out.result, nullptr);
    ASSERT_TRUE(out.error);
    // The error must be neither a declared record nor the unexpected-status error. Either would
    // hide from the caller that the reply was unreadable.
    EXPECT_EQ(out.error.As<ResponseRecord>(), nullptr) << out.error.Text();
    EXPECT_EQ(out.error.As<UnexpectedStatusError>(), nullptr) << out.error.Text();
  }
}

void BrokerOperationTest::GivesUnexpectedStatusErrorForUndeclaredStatuses() {
  std::set<int> declared(split_.errors.begin(), split_.errors.end());
  for (const auto& [code, payload] : split_.successes) declared.insert(code);
  // Both success and error codes are tried. Those the row declares are skipped, so CatalogGet runs
  // through all six while ServiceBindingUnbinding leaves out 410.
  for (int code : {201, 204, 404, 410, 500, 503}) {
    if (declared.count(code)) continue;
    SCOPED_TRACE(code);
    service_.ServeAny(Typed(code));
    CallOutcome out = Call(With({}));
    EXPECT_EQ(out.result, nullptr);
    // An undeclared 2xx status counts as an error too, just like an undeclared 4xx or 5xx.
    const auto* unexpected = out.error.As<UnexpectedStatusError>();
    ASSERT_NE(unexpected, nullptr) << out.error.Text();
    EXPECT_EQ(unexpected->code(), code);
    const std::string text = out.error.Text();
    EXPECT_TRUE(text.starts_with("unknown error (status " + std::to_string(code) + "): ")) << text;
    EXPECT_TRUE(text.ends_with(" ")) << text;
  }
}

void BrokerOperationTest::NamesTheContractItsMethodBreaks() {
  // Uses a client of its own on the wrong-record transport, so service_ plays no part in this
  // step.
  CallOutcome out = op_->call(New(std::make_shared<WrongRecordTransport>()), With({}));
  EXPECT_EQ(out.result, nullptr);
  // An operation with one success is named by its id, such as catalog.get. One with several
  // successes is named by its group, such as service_instances.
  const std::string name = split_.successes.size() == 1 ? row_.id : std::string(op_->group);
  EXPECT_EQ(out.error.Text(), "unexpected success response for " + name +
                                  ": API contract not enforced by server. Client expected to get "
                                  "an error, but got: *w_cloud_tasks.WcloudTasksGetOK");
}

// One case per operation: the request it sends with every value and with its
// constructor's, the record of every declared status, a body it cannot read,
// undeclared statuses, and a success of the wrong kind.
TEST_P(BrokerOperationTest, KeepsItsContract) {
  using Step = void (BrokerOperationTest::*)();
  // Each step sets the reply or transport it needs before calling, so none relies on what an
  // earlier one left behind.
  const std::pair<const char*, Step> steps[] = {
      {"request", &BrokerOperationTest::SendsItsRequest},
      {"constructor's values", &BrokerOperationTest::WithTheConstructorsValuesSendsItsDefaults},
      {"declared statuses", &BrokerOperationTest::GivesTheRecordOfEachDeclaredStatus},
      {"unreadable body", &BrokerOperationTest::GivesTheDecodersErrorForABodyItCannotRead},
      {"undeclared statuses",
       &BrokerOperationTest::GivesUnexpectedStatusErrorForUndeclaredStatuses},
      {"unexpected success", &BrokerOperationTest::NamesTheContractItsMethodBreaks},
  };
  for (const auto& [name, step] : steps) {
    // Adds the step's name to its failures. A failed ASSERT returns only from that step, so the
    // remaining steps still run.
    SCOPED_TRACE(name);
    (this->*step)();
  }
}

// Puts the operation's name in place of a running index. GoogleTest wants such names unique and
// made of letters, digits and underscores, so a row's name has to keep to that.
std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// Gives one test per row, so a single operation can be run by itself as
// All/BrokerOperationTest.KeepsItsContract/CatalogGet.
INSTANTIATE_TEST_SUITE_P(All, BrokerOperationTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace
}  // namespace client::broker_operations
