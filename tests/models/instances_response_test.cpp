/*
 * Reads and writes pages of service instances, with the CRN parsed as part of reading. Page builds
 * a body with two entries from a next_url and a crn, and the tests vary these two to get a middle
 * page, a last page or an unreadable one. Plain text fields have no unset state here: when absent
 * they are written as an empty text.
 */
#include "models/instances_response.hpp"

#include <gtest/gtest.h>

#include "support/records.hpp"

namespace models {
namespace {

using testing_support::Json;
using testing_support::Read;
using testing_support::ReadFailure;

constexpr const char* kCrn = "crn:v1:bluemix:public:wexor-iaas:us-south:a/acc123:inst-1::";

// The first argument goes in as raw JSON, so callers bring their own quotes or pass a bare null,
// while the CRN is put between quotes here. The first entry carries an unknown key, extra_member,
// and the second has just a name and an empty CRN.
std::string Page(std::string_view next_url, std::string_view crn) {
  return std::string(R"({"rows_count":2,"next_url":)") + std::string(next_url) +
         R"(,"resources":[{"id":"id-1","guid":"g-1","url":"/v2/resource_instances/g-1",)"
         R"("created_at":"2019-05-01T12:00:00.12Z","name":"my service","region_id":"us-south",)"
         R"("account_id":"acc123","crn":")" +
         std::string(crn) +
         R"(","state":"active","type":"service_instance","migrated":false,)"
         R"("last_operation":{"type":"create","state":"succeeded","async":false},)"
         R"("extra_member":[1,2,3]},{"name":"other","crn":""}]})";
}

TEST(InstancesResponseTest, PageReadAndWrittenBack) {
  InstancesResponse page =
      Read<InstancesResponse>(Page(R"("/v2/resource_instances?start=x")", kCrn));
  EXPECT_EQ(page.RowsCount, 2);
  EXPECT_EQ(page.NextURL, "/v2/resource_instances?start=x");
  // These are ASSERT checks because the lines below dereference Resources and index into it.
  ASSERT_TRUE(page.Resources);
  ASSERT_EQ(page.Resources->size(), 2u);
  const Instance& first = page.Resources->at(0);
  EXPECT_EQ(first.Crn.ServiceName, "wexor-iaas");
  EXPECT_EQ(first.Crn.String(), kCrn);
  // This time is kept as text, so .12Z is not rewritten with three fraction digits.
  EXPECT_EQ(first.CreatedAt, "2019-05-01T12:00:00.12Z");
  // An empty CRN text is the empty CRN, whose service name matches nothing.
  EXPECT_EQ(page.Resources->at(1).Crn, crn::CRN{});
  // Absent texts are written as "", extra_member is gone and the keys of last_operation are
  // sorted. The empty service_name and plan_name are left out, and appear after migrated once they
  // are set below.
  EXPECT_EQ(
      Json(page.Resources->at(0)),
      R"({"id":"id-1","guid":"g-1","url":"/v2/resource_instances/g-1",)"
      R"("created_at":"2019-05-01T12:00:00.12Z","updated_at":"","deleted_at":"",)"
      R"("name":"my service","region_id":"us-south","account_id":"acc123",)"
      R"("resource_plan_id":"","resource_group_id":"","resource_group_crn":"",)"
      R"("target_crn":"","crn":"crn:v1:bluemix:public:wexor-iaas:us-south:a/acc123:inst-1::",)"
      R"("state":"active","type":"service_instance","resource_id":"","dashboard_url":"",)"
      R"("last_operation":{"async":false,"state":"succeeded","type":"create"},)"
      R"("resource_aliases_url":"","resource_bindings_url":"","resource_keys_url":"",)"
      R"("migrated":false})");
  Instance named = page.Resources->at(0);
  named.ServiceName = "wexor-iaas";
  named.PlanName = "power-virtual-server-group";
  EXPECT_NE(Json(named).find(R"("migrated":false,"service_name":"wexor-iaas",)"
                             R"("plan_name":"power-virtual-server-group"})"),
            std::string::npos);
}

TEST(InstancesResponseTest, LastPage) {
  // An empty text, a null and, further down, a missing key lead to the same empty NextURL.
  for (const char* next : {R"("")", "null"}) {
    InstancesResponse page = Read<InstancesResponse>(Page(next, kCrn));
    EXPECT_EQ(page.NextURL, "") << next;
  }
  InstancesResponse missing = Read<InstancesResponse>(R"({"rows_count":0})");
  EXPECT_EQ(missing.NextURL, "");
  EXPECT_EQ(Json(missing), R"({"rows_count":0,"next_url":"","resources":null})");
}

TEST(InstancesResponseTest, UnreadablePages) {
  // A CRN that cannot be parsed fails the whole read, and the message carries no field path,
  // unlike the type mismatches below.
  EXPECT_EQ(ReadFailure<InstancesResponse>(Page(R"("")", "crn:v1:only-three")), "malformed CRN");
  EXPECT_EQ(ReadFailure<InstancesResponse>(R"({"rows_count":2.5})"),
            "json: cannot unmarshal number 2.5 into Go struct field InstancesResponse.rows_count "
            "of type int64");
  // The message names the inner record, Instance, but the path starts from the outer one:
  // resources.crn.
  EXPECT_EQ(ReadFailure<InstancesResponse>(R"({"resources":[{"crn":7}]})"),
            "json: cannot unmarshal number 7 into Go struct field Instance.resources.crn of type "
            "crn.CRN");
}

TEST(InstancesResponseTest, EmptyCrnWrittenAsNineColons) {
  const std::string json = Json(Instance{});
  // Reading refuses the text that writing gives for an empty CRN, although it accepts an empty
  // text. An Instance without a CRN therefore does not survive a round trip.
  EXPECT_NE(json.find(R"("crn":":::::::::")"), std::string::npos);
  EXPECT_EQ(ReadFailure<Instance>(json), "malformed CRN");
  Instance i = Read<Instance>(R"({"crn":"crn:v1:c:t:svc:r:global:inst::"})");
  // The call returns an error that tests false on success. A null here replaces the CRN read
  // before with the empty one.
  ASSERT_FALSE(FromJsonText(R"({"crn":null})", i));
  EXPECT_EQ(i.Crn, crn::CRN{});
}

TEST(InstancesResponseTest, LastOperationTakesAnyValueAndNullKeepsTexts) {
  // The value may have any JSON form and comes back as spelled, so 2.50 keeps its zero.
  for (const char* v : {R"({"a":1})", "[1]", R"("t")", "2.50", "true"}) {
    Instance i = Read<Instance>(std::string(R"({"last_operation":)") + v + "}");
    ASSERT_TRUE(i.LastOperation) << v;
    EXPECT_EQ(ToJson(*i.LastOperation).value(), v);
  }
  Instance i = Read<Instance>(R"({"name":"n","last_operation":{"a":1}})");
  // Reading into a filled record: null leaves the text Name at n, but clears LastOperation.
  ASSERT_FALSE(FromJsonText(R"({"name":null,"migrated":null,"last_operation":null})", i));
  EXPECT_EQ(i.Name, "n");
  EXPECT_FALSE(i.LastOperation);
  EXPECT_NE(Json(i).find(R"("last_operation":null)"), std::string::npos);
}

}  // namespace
}  // namespace models
