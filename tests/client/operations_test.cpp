// Every operation of the aggregate client against a loopback service: what
// goes on the wire, and what each declared and one undeclared status give.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "base/json_reader.hpp"
#include "base/strings.hpp"
#include "client/fake_service_client.hpp"
#include "client/operation_walk.hpp"

// A namespace of its own: the service and broker tables share their helpers' names.
namespace client::service_operations {
namespace {

using ::testing::HasSubstr;
using testing::HeaderLine;
using testing::Typed;

// One operation as the service is expected to offer it. It holds just literal pointers and flags,
// so the table can be constexpr and GoogleTest can copy rows freely.
struct Row {
  const char* name;
  const char* request;  // method and path pattern
  const char* query;    // the query when every optional value is given
  // When false, the authoriser is still handed to the call, and the test checks that neither of
  // its headers goes out.
  bool auth;
  // Whether a body given under "body" is sent; when false, the request body must stay empty
  // although one was given.
  bool body;
  // For example "200 201 | 400 409". The bar needs a space on both sides, because SplitRow reads
  // whitespace-separated words.
  const char* statuses;  // successes, "|", errors
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in Row's
// namespace. Failures then show the operation's name instead of a dump of the struct.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Written from the service's API description, not from the operation table.
constexpr Row kRows[] = {
    {"ServiceBrokerHardwareplatformsGet", "GET /broker/v1/hardware-platforms", "regionZone=z+1",
     false, false, "200 | 500"},
    {"ServiceBrokerOpenstacksGet", "GET /broker/v1/openstacks", "", true, false,
     "200 | 400 403 500"},
    {"ServiceBrokerOpenstacksHostsGet", "GET /broker/v1/openstacks/{openstack_id}/hosts/{hostname}",
     "", true, false, "200 | 400 404 500"},
    {"ServiceBrokerOpenstacksOpenstackGet", "GET /broker/v1/openstacks/{openstack_id}", "", true,
     false, "200 | 400 404 500"},
    {"ServiceBrokerOpenstacksPost", "POST /broker/v1/openstacks", "", true, true,
     "200 201 | 400 409 422 500"},
    {"ServiceBrokerOpenstacksServersGet",
     "GET /broker/v1/openstacks/{openstack_id}/servers/{wvm_instance_id}", "", true, false,
     "200 | 400 404 500"},
    {"WcloudEventsGet", "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/events/{event_id}", "",
     true, false, "200 | 400 404 500"},
    {"WcloudEventsGetsince", "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/events",
     "time=2024-01-02T03%3A04%3A05Z", true, false, "200 | 400 500"},
    {"WcloudCloudinstancesImagesDelete",
     "DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/images/{image_id}", "", true, false,
     "200 | 400 410 500"},
    {"WcloudCloudinstancesImagesExportPost",
     "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/images/{image_id}/export", "", true, true,
     "202 | 400 404 500"},
    {"WcloudCloudinstancesImagesGet",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/images/{image_id}", "", true, false,
     "200 | 400 404 500"},
    {"WcloudCloudinstancesImagesGetall",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/images", "", true, false,
     "200 | 400 404 500"},
    {"WcloudCloudinstancesImagesPost", "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/images",
     "", true, true, "200 201 | 400 409 422 500"},
    {"WcloudImagesGet", "GET /wcloud/v1/images/{image_id}", "", true, false, "200 | 400 404 500"},
    {"WcloudImagesGetall", "GET /wcloud/v1/images", "", true, false, "200 | 400 404 500"},
    {"WcloudCloudinstancesDelete", "DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}", "",
     true, false, "200 | 400 410 500"},
    {"WcloudCloudinstancesGet", "GET /wcloud/v1/cloud-instances/{cloud_instance_id}", "", true,
     false, "200 | 400 404 500"},
    {"WcloudCloudinstancesPut", "PUT /wcloud/v1/cloud-instances/{cloud_instance_id}", "", true,
     true, "200 | 400 422 500"},
    {"WcloudNetworksDelete",
     "DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/networks/{network_id}", "", true, false,
     "200 | 400 410 500"},
    {"WcloudNetworksGet",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/networks/{network_id}", "", true, false,
     "200 | 400 404 500"},
    {"WcloudNetworksGetall", "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/networks",
     "filter=f+x%26y", true, false, "200 | 400 500"},
    {"WcloudNetworksPost", "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/networks", "", true,
     true, "200 201 | 400 409 422 500"},
    {"WcloudNetworksPut",
     "PUT /wcloud/v1/cloud-instances/{cloud_instance_id}/networks/{network_id}", "", true, true,
     "200 | 400 422 500"},
    {"WcloudWvminstancesDelete",
     "DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}", "",
     true, false, "200 | 400 410 500"},
    {"WcloudWvminstancesGet",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}", "", true,
     false, "200 | 400 404 500"},
    {"WcloudWvminstancesGetall", "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances",
     "", true, false, "200 | 400 500"},
    {"WcloudWvminstancesPost", "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances",
     "", true, true, "200 201 202 | 400 409 422 500"},
    {"WcloudWvminstancesPut",
     "PUT /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}", "", true,
     true, "202 | 400 422 500"},
    {"WcloudWvminstancesActionPost",
     "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/action",
     "", true, true, "200 | 500"},
    {"WcloudWvminstancesCapturePost",
     "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/capture",
     "", true, true, "200 202 | 500"},
    {"WcloudWvminstancesConsolePost",
     "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/console",
     "", true, false, "201 | 500"},
    {"WcloudWvminstancesNetworksDelete",
     "DELETE "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/networks/"
     "{network_id}",
     "", true, true, "200 | 400 410 500"},
    {"WcloudWvminstancesNetworksGet",
     "GET "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/networks/"
     "{network_id}",
     "", true, false, "200 | 404 500"},
    {"WcloudWvminstancesNetworksGetall",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/networks",
     "", true, false, "200 | 400 500"},
    {"WcloudWvminstancesNetworksPost",
     "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/networks",
     "", true, true, "201 | 400 409 422 500"},
    {"WcloudWvminstancesSnapshotsGetall",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/snapshots",
     "", true, false, "200 | 400 500"},
    {"WcloudWvminstancesSnapshotsPost",
     "POST "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/snapshots",
     "", true, true, "202 | 400 409 500"},
    {"WcloudCloudinstancesSnapshotsDelete",
     "DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/snapshots/{snapshot_id}", "", true,
     false, "200 | 400 410 500"},
    {"WcloudCloudinstancesSnapshotsGetall",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/snapshots", "", true, false,
     "200 | 400 500"},
    {"WcloudCloudinstancesSnapshotsPut",
     "PUT /wcloud/v1/cloud-instances/{cloud_instance_id}/snapshots/{snapshot_id}", "", true, true,
     "200 | 400 500"},
    {"WcloudTasksDelete", "DELETE /wcloud/v1/tasks/{task_id}", "", true, false,
     "200 | 400 410 500"},
    {"WcloudTasksGet", "GET /wcloud/v1/tasks/{task_id}", "", true, false, "200 | 400 404 500"},
    {"WcloudTenantsGet", "GET /wcloud/v1/tenants/{tenant_id}", "", true, false,
     "200 | 400 404 500"},
    {"WcloudTenantsPut", "PUT /wcloud/v1/tenants/{tenant_id}", "", true, true, "200 | 400 422 500"},
    {"WcloudTenantsSshkeysDelete", "DELETE /wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}",
     "", true, false, "200 | 400 410 500"},
    {"WcloudTenantsSshkeysGet", "GET /wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}", "",
     true, false, "200 | 400 404 500"},
    {"WcloudTenantsSshkeysGetall", "GET /wcloud/v1/tenants/{tenant_id}/sshkeys", "", true, false,
     "200 | 400 404 500"},
    {"WcloudTenantsSshkeysPost", "POST /wcloud/v1/tenants/{tenant_id}/sshkeys", "", true, true,
     "200 201 | 400 409 422 500"},
    {"WcloudTenantsSshkeysPut", "PUT /wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}", "",
     true, true, "200 | 400 422 500"},
    {"WcloudCloudinstancesVolumesDelete",
     "DELETE /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes/{volume_id}", "", true, false,
     "200 | 400 410 500"},
    {"WcloudCloudinstancesVolumesGet",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes/{volume_id}", "", true, false,
     "200 | 400 404 500"},
    {"WcloudCloudinstancesVolumesGetall",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes", "affinity=a%26b", true, false,
     "200 | 400 404 500"},
    {"WcloudCloudinstancesVolumesPost",
     "POST /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes", "", true, true,
     "202 | 400 409 422 500"},
    {"WcloudCloudinstancesVolumesPut",
     "PUT /wcloud/v1/cloud-instances/{cloud_instance_id}/volumes/{volume_id}", "", true, true,
     "200 | 400 422 500"},
    {"WcloudWvminstancesVolumesDelete",
     "DELETE "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/volumes/"
     "{volume_id}",
     "", true, false, "202 | 400 401 403 404 409 500"},
    {"WcloudWvminstancesVolumesGet",
     "GET "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/volumes/"
     "{volume_id}",
     "", true, false, "200 | 400 404 500"},
    {"WcloudWvminstancesVolumesGetall",
     "GET /wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/volumes",
     "", true, false, "200 | 400 404 500"},
    {"WcloudWvminstancesVolumesPost",
     "POST "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/volumes/"
     "{volume_id}",
     "", true, false, "200 | 400 401 403 404 409 500"},
    {"WcloudWvminstancesVolumesPut",
     "PUT "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/volumes/"
     "{volume_id}",
     "", true, true, "200 | 400 500"},
    {"WcloudWvminstancesVolumesSetbootPut",
     "PUT "
     "/wcloud/v1/cloud-instances/{cloud_instance_id}/wvm-instances/{wvm_instance_id}/volumes/"
     "{volume_id}/setboot",
     "", true, false, "200 | 400 404 500"},
    {"ServiceBrokerStoragetypesGet", "GET /broker/v1/storage-types", "", false, false, "200 | 500"},
};

// Ids that must travel escaped, given to the path parameters in the order in
// which the pattern names them.
const std::pair<const char*, const char*> kIds[] = {
    {"a/b c", "a%2Fb%20c"}, {"k/1", "k%2F1"}, {"x:@&=+$", "x:@&=+$"}};

// Every optional value an operation may take; each takes only its own.
CallOptions AllValues() {
  CallOptions o;
  // The keys are wire names. The texts hold characters that a query must escape: "f x&y" has to
  // arrive as filter=f+x%26y, and "z 1" as regionZone=z+1. A change here needs the same change in
  // the query column of kRows.
  o.values = {{"filter", "f x&y"},          {"affinity", "a&b"},
              {"regionZone", "z 1"},        {"time", "2024-01-02T03:04:05Z"},
              {"Accept-Language", "de-DE"}, {"body", "{}"}};
  // A pointer to a function-local static, so it stays valid however long the options are kept.
  o.auth = &testing::TestAuthorizer();
  return o;
}

// A row's request and status texts taken apart, with both status lists in the order the row gives
// them.
struct Split {
  std::string method, pattern;
  std::vector<int> successes, errors;
};

// Cuts the request at its first space, so "GET /wcloud/v1/images" gives the method "GET" and the
// pattern "/wcloud/v1/images". The statuses "200 201 | 400 409" give the successes 200 and 201 and
// the errors 400 and 409.
Split SplitRow(const Row& row) {
  Split s;
  std::string request = row.request;
  s.method = request.substr(0, request.find(' '));
  s.pattern = request.substr(request.find(' ') + 1);
  std::istringstream in(row.statuses);
  std::string word;
  bool errors = false;
  while (in >> word) {
    if (word == "|") {
      // The bar switches the target list once and for the rest of the text; any other word must be
      // a number, or std::stoi throws.
      errors = true;
    } else {
      (errors ? s.errors : s.successes).push_back(std::stoi(word));
    }
  }
  return s;
}

// The broker and platform groups have a table of their own.
TEST(OperationTableTest, HoldsExactlyTheOperationsOfTheService) {
  std::set<std::string> expected;
  for (const Row& row : kRows) expected.insert(row.name);
  // The lookup goes from the expected names to their groups and back to everything the table holds
  // there. An operation that the table has in one of these groups but kRows lacks therefore shows
  // up as a difference, as does a row the table does not know.
  const testing::TableGroups table = testing::InGroupsOf(expected);
  // The set above swallows duplicates, so a row entered twice is noticed only by this count.
  // Adding an operation to the service means raising it.
  EXPECT_EQ(std::size(kRows), 61u);
  EXPECT_EQ(table.groups.size(), 13u);
  EXPECT_EQ(table.operations, expected);
}

// Each row gets a fresh fixture, with its own service, client and options. The four checks are
// member functions run by one test, so they share that state, and what one changes in options_ is
// seen by those after it.
class OperationTest : public ::testing::TestWithParam<Row> {
 protected:
  // Looks up the operation and prepares two views of the same ids: the raw ones go into the
  // options, the escaped ones into the path that the service should see.
  void SetUp() override {
    row_ = GetParam();
    split_ = SplitRow(row_);
    op_ = testing::FindOperation(row_.name);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the checks may use op_
    // without testing it for null.
    ASSERT_NE(op_, nullptr) << row_.name;
    options_ = AllValues();
    expected_path_ = split_.pattern;
    const std::vector<std::string> names = testing::Placeholders(split_.pattern);
    // Guards the indexing of kIds below; a pattern with a fourth placeholder needs another id
    // there first.
    ASSERT_LE(names.size(), std::size(kIds));
    // For "/wcloud/v1/tenants/{tenant_id}/sshkeys/{sshkey_name}" the options get "a/b c" and
    // "k/1", and the expected path becomes "/wcloud/v1/tenants/a%2Fb%20c/sshkeys/k%2F1". A slash
    // inside an id must not turn into a path separator.
    for (size_t i = 0; i < names.size(); ++i) {
      options_.values[names[i]] = kIds[i].first;
      expected_path_ = base::ReplaceAll(expected_path_, "{" + names[i] + "}", kIds[i].second);
    }
  }

  // Reads options_ afresh at each call, so a check can alter the values first and then call again.
  CallOutcome Call() { return op_->call(client_, options_); }

  void SendsItsRequest();
  void WithoutOptionalValuesSendsNoQueryBodyOrLanguage();
  void GivesTheRecordOfEachDeclaredStatus();
  void GivesUnexpectedStatusErrorForAnUndeclaredStatus();

  Row row_;
  Split split_;
  // Points into the operation table and is not owned here.
  const OperationInfo* op_ = nullptr;
  CallOptions options_;
  std::string expected_path_;
  // Must be declared before client_, whose initialiser asks it for its host; it is also destroyed
  // after the client.
  testing_support::FakeService service_;
  WexorIaas client_ = testing::ClientOf(service_);
};

// Compares the table's own description with the row first, then makes a real call with all values
// set and examines the request that the service received.
void OperationTest::SendsItsRequest() {
  EXPECT_EQ(op_->method, split_.method);
  EXPECT_EQ(op_->path, split_.pattern);
  EXPECT_EQ(op_->takes_authorizer, row_.auth);
  // The first declared success is enough here, since only the request matters; the other statuses
  // have a check of their own.
  service_.ServeAny(Typed(split_.successes[0]));
  CallOutcome out = Call();
  ASSERT_FALSE(out.error) << out.error.Text();

  const testing_support::ServiceRequest got = service_.last();
  EXPECT_EQ(got.method, split_.method);
  const std::string query = row_.query;
  // Spaces are escaped differently in the two parts of the target: as %20 in the path, but as a
  // plus sign in the query. An operation must also ignore optional values that are not its own, or
  // its query would hold more than the row says.
  EXPECT_EQ(got.target, expected_path_ + (query.empty() ? "" : "?" + query));
  // HeaderLine includes the line breaks on both sides, so the match covers the entire line, with
  // the exact spelling of the name and nothing after the value.
  EXPECT_THAT(got.raw, HasSubstr(HeaderLine("Accept", "application/json")));
  if (split_.method == "GET") {
    EXPECT_FALSE(got.HasHeader("Content-Type"));
  } else {
    // Expected for every method but GET, even where no body is sent, as with most DELETE
    // operations.
    EXPECT_THAT(got.raw, HasSubstr(HeaderLine("Content-Type", "application/json")));
  }
  if (row_.auth) {
    EXPECT_THAT(got.raw, HasSubstr(HeaderLine("Authorization", "Bearer tok")));
    // The authoriser sets this header as "CRN", yet it is expected on the wire as "Crn": the
    // client normalises the case of header names.
    EXPECT_THAT(got.raw, HasSubstr(HeaderLine("Crn", "crn:v1:bluemix:public:wx:us-south:a/1::")));
  } else {
    EXPECT_FALSE(got.HasHeader("Authorization"));
    EXPECT_FALSE(got.HasHeader("Crn"));
  }
  // Every operation is given a language, but only the two event operations may send it. Comparing
  // with the name's prefix checks presence and absence in one line.
  EXPECT_EQ(got.HasHeader("Accept-Language"),
            std::string_view(row_.name).starts_with("WcloudEvents"));
  // The body was given as "{}". What is fixed here is its form, one JSON object followed by a
  // newline, and not which fields the record writes.
  if (row_.body) {
    ASSERT_TRUE(got.body.ends_with("}\n")) << got.body;
    EXPECT_TRUE(base::json::Read(got.body).value().is_object()) << got.body;
  } else {
    EXPECT_EQ(got.body, "");
  }
}

// Removes the optional values from options_ for good, so this has to run after SendsItsRequest,
// which needs them. The path ids stay, because the target cannot be built without them.
void OperationTest::WithoutOptionalValuesSendsNoQueryBodyOrLanguage() {
  for (const char* optional :
       {"filter", "affinity", "regionZone", "time", "Accept-Language", "body"}) {
    options_.values.erase(optional);
  }
  service_.ServeAny(Typed(split_.successes[0]));
  ASSERT_FALSE(Call().error);
  const testing_support::ServiceRequest got = service_.last();
  // The whole target must equal the path, so even a lone trailing "?" would fail.
  EXPECT_EQ(got.target, expected_path_);
  EXPECT_EQ(got.body, "");
  EXPECT_FALSE(got.HasHeader("Accept-Language"));
}

// Has the service answer with each status of the row in turn. A success must come back as the
// result and an error status inside the error, never both.
void OperationTest::GivesTheRecordOfEachDeclaredStatus() {
  const std::string group(op_->group);
  // Some operations declare several successes, such as "200 201 202", and each code must select
  // its own record type.
  for (int code : split_.successes) {
    SCOPED_TRACE(code);
    service_.ServeAny(Typed(code));
    CallOutcome out = Call();
    ASSERT_FALSE(out.error) << out.error.Text();
    ASSERT_NE(out.result, nullptr);
    EXPECT_EQ(out.result->Code(), code);
    // The status name is the suffix of the type: WcloudTasksGet with 200 ends in
    // "WcloudTasksGetOK". StatusName throws for a code it does not list, so a new status in kRows
    // needs an entry there.
    EXPECT_EQ(out.result->TypeName(), "*" + group + "." + row_.name + testing::StatusName(code));
  }
  for (int code : split_.errors) {
    SCOPED_TRACE(code);
    // The payload's code is always 409, whatever the HTTP status. This tells the two apart: Code()
    // must give the HTTP status, while the error text prints the payload's 409.
    service_.ServeAny(Typed(code, R"({"code":409,"description":"d","error":"e","message":"m"})"));
    CallOutcome out = Call();
    EXPECT_EQ(out.result, nullptr);
    const auto* record = out.error.As<ResponseRecord>();
    ASSERT_NE(record, nullptr) << out.error.Text();
    EXPECT_EQ(record->Code(), code);
    const std::string name = testing::TextName(row_.name, code);
    // The text names the path pattern, not the filled-in path, and has two spaces before the
    // payload: "[GET /wcloud/v1/tasks/{task_id}][404] wcloudTasksGetNotFound  &{Code:409
    // Description:d Error:e Message:m}".
    EXPECT_EQ(out.error.Text(), "[" + std::string(row_.request) + "][" + std::to_string(code) +
                                    "] " + name + "  &{Code:409 Description:d Error:e Message:m}");
  }
}

void OperationTest::GivesUnexpectedStatusErrorForAnUndeclaredStatus() {
  const bool declares_404 = std::count(split_.errors.begin(), split_.errors.end(), 404) > 0;
  // A row with "200 | 500" is tested with 404, and one with "200 | 400 404 500" with 418, which no
  // row declares.
  const int code = declares_404 ? 418 : 404;
  // The body is not valid JSON despite its Content-Type, so the error must not depend on decoding
  // it.
  testing_support::ServiceReply reply = Typed(code, "secret body");
  reply.headers.emplace_back("X-Secret", "hidden");
  service_.ServeAny(reply);
  CallOutcome out = Call();
  EXPECT_EQ(out.result, nullptr);
  const auto* unexpected = out.error.As<UnexpectedStatusError>();
  ASSERT_NE(unexpected, nullptr) << out.error.Text();
  EXPECT_EQ(unexpected->code(), code);
  const std::string text = out.error.Text();
  EXPECT_TRUE(text.starts_with("unknown error (status " + std::to_string(code) + "): ")) << text;
  EXPECT_TRUE(text.ends_with("} ")) << text;
  // Neither the reply's body nor its header values may reach the error text, which could end up in
  // output or logs.
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
}

// One case per operation: the request it sends, the request without any
// optional value, the record of every declared status, and an undeclared one.
TEST_P(OperationTest, KeepsItsContract) {
  {
    // Each trace lasts until its block closes and labels the failures inside it. An ASSERT in a
    // check leaves only that check, so the later ones still run.
    SCOPED_TRACE("request");
    SendsItsRequest();
  }
  {
    SCOPED_TRACE("without optional values");
    WithoutOptionalValuesSendsNoQueryBodyOrLanguage();
  }
  {
    SCOPED_TRACE("declared statuses");
    GivesTheRecordOfEachDeclaredStatus();
  }
  {
    SCOPED_TRACE("undeclared status");
    GivesUnexpectedStatusErrorForAnUndeclaredStatus();
  }
}

// GoogleTest wants unique names of letters, digits and underscores, which also limits the names in
// kRows. A case is then called "All/OperationTest.KeepsItsContract/WcloudTasksGet" and can be
// picked with a filter.
std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(All, OperationTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace
}  // namespace client::service_operations
