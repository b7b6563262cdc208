/*
 * Pins down how the broker records are read from JSON, written back and validated. Records are
 * filled by hand or parsed with Read, then Json gives their text and Check gives either "valid" or
 * the full failure message. Nearly all comparisons are of whole strings, so key order, the choice
 * between null and an omitted key, and the order of failures are all part of what is tested. The
 * tests share no state, and those that need a passing service start from one common helper.
 */
#include <gtest/gtest.h>

#include "models/async_operation.hpp"
#include "models/catalog.hpp"
#include "models/service_binding.hpp"
#include "models/service_instance.hpp"
#include "models/service_instance_provision.hpp"
#include "support/records.hpp"

namespace models {
namespace {

using base::record::FailureList;
using base::record::ValidationFailure;

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;

// Sets just the five required fields, so a failure in a test comes from what that test changed.
// Plans is empty but present, which is enough to count as given.
Service ValidService() {
  Service s;
  s.ID = "svc";
  s.Name = "wexor";
  s.Description = "d";
  s.Bindable = true;
  s.Plans = RecordList<Plan>{};
  return s;
}

TEST(ServiceTest, RequiresCheckedElementByElement) {
  Service s = ValidService();
  // Positions count from 0 and checking stops at the first bad element: "syslog" at 1 is reported,
  // "nope" at 2 is not.
  s.Requires = TextList{"volume_mount", "syslog", "nope"};
  EXPECT_EQ(Check(s),
            "validation failure list:\nrequires.1 in body should be one of "
            "[syslog_drain route_forwarding volume_mount]");
  const base::Error e = Validate(s);
  EXPECT_EQ(e.As<FailureList>()->failures()[0].As<ValidationFailure>()->name(), "requires.1");
  // An empty list is written as [], while the tags, never set, come out as null.
  s.Requires = TextList{};
  EXPECT_EQ(Check(s), "valid");
  EXPECT_EQ(Json(s), R"({"bindable":true,"description":"d","id":"svc","name":"wexor",)"
                     R"("plans":[],"requires":[],"tags":null})");
}

TEST(ServiceTest, NestedPlanFailures) {
  Service s = ValidService();
  Plan p;
  p.ID = "p";
  p.Name = "lite";
  // The plan lacks its description. Its failure list sits inside the service's own, so the heading
  // appears twice and the inner message carries no plan index.
  s.Plans->push_back(p);
  EXPECT_EQ(Check(s),
            "validation failure list:\nvalidation failure list:\n"
            "description in body is required");
  EXPECT_EQ(Check(Service{}),
            "validation failure list:\nbindable in body is required\n"
            "description in body is required\nid in body is required\n"
            "name in body is required\nplans in body is required");
}

TEST(PlanTest, FreeWrittenWhenSetBindableWhenTrue) {
  Plan p;
  p.Description = "d";
  p.ID = "p";
  p.Name = "n";
  EXPECT_EQ(Json(p), R"({"description":"d","id":"p","name":"n"})");
  // Setting false adds the key that was absent above, so unset and false must stay distinct.
  p.Free = false;
  EXPECT_EQ(Json(p), R"({"description":"d","free":false,"id":"p","name":"n"})");
  p.Bindable = true;
  p.Schemas = SchemasObject{};
  p.Schemas->ServiceInstance = ServiceInstanceSchemaObject{};
  // A nested object that is set but empty is still written, as {}.
  p.Schemas->ServiceInstance->Create = SchemaParameters{};
  EXPECT_EQ(Json(p), R"({"bindable":true,"description":"d","free":false,"id":"p","name":"n",)"
                     R"("schemas":{"service_instance":{"create":{}}}})");
  EXPECT_EQ(Check(p), "valid");
}

TEST(CatalogTest, ReadAndWrittenBack) {
  // Unset services are written as null and still pass, unlike a service's unset plans.
  EXPECT_EQ(Json(Catalog{}), R"({"services":null})");
  EXPECT_EQ(Check(Catalog{}), "valid");
  // The input keys are deliberately out of order: the output sorts them, even inside the free-form
  // metadata, where "z" moves behind "a".
  Catalog c = Read<Catalog>(
      R"({"services":[{"id":"s","name":"wexor","description":"d","bindable":false,)"
      R"("plan_updateable":true,"tags":["a"],"metadata":{"z":1,"a":{"b":[true]}},)"
      R"("dashboard_client":{"id":"dc","secret":"x","redirect_uri":"https://r"},)"
      R"("plans":[{"id":"p","name":"n","description":"pd","free":true,)"
      R"("schemas":{"service_binding":{"create":{"parameters":{"type":"object"}}}}}]}]})");
  EXPECT_EQ(Json(c), R"({"services":[{"bindable":false,"dashboard_client":{"id":"dc",)"
                     R"("redirect_uri":"https://r","secret":"x"},"description":"d","id":"s",)"
                     R"("metadata":{"a":{"b":[true]},"z":1},"name":"wexor","plan_updateable":true,)"
                     R"("plans":[{"description":"pd","free":true,"id":"p","name":"n","schemas":{)"
                     R"("service_binding":{"create":{"parameters":{"type":"object"}}}}}],)"
                     R"("requires":null,"tags":["a"]}]})");
  // The service's bindable is false here, so the required check asks for presence, not for true.
  EXPECT_EQ(Check(c), "valid");
}

TEST(ServiceInstanceRecordsTest, RequestsAndReplies) {
  ServiceInstanceProvisionRequest p;
  p.PlanID = "plan";
  p.ServiceID = "svc";
  EXPECT_EQ(Json(p), R"({"plan_id":"plan","service_id":"svc"})");
  EXPECT_EQ(Check(p), "valid");
  EXPECT_EQ(
      Check(ServiceInstanceProvisionRequest{}),
      "validation failure list:\nplan_id in body is required\nservice_id in body is required");

  // No plan_id is given and the record still passes, whereas a provision request requires one.
  ServiceInstanceUpdateRequest u = Read<ServiceInstanceUpdateRequest>(
      R"({"service_id":"svc","previous_values":{"plan_id":"old"},"context":{"platform":"x"}})");
  EXPECT_EQ(Json(u), R"({"context":{"platform":"x"},"previous_values":{"plan_id":"old"},)"
                     R"("service_id":"svc"})");
  EXPECT_EQ(Check(u), "valid");

  // A key the record doesn't know is dropped on reading.
  EXPECT_EQ(Json(Read<ServiceInstanceResource>(R"({"dashboard_url":"https://d","extra":1})")),
            R"({"dashboard_url":"https://d"})");
  EXPECT_EQ(Json(ServiceInstanceAsyncOperation{"", "op-1"}), R"({"operation":"op-1"})");

  ServiceInstance si = Read<ServiceInstance>(R"({"active":true,"enable":false,"last_active":1.5})");
  EXPECT_EQ(Json(si), R"({"active":true,"enable":false,"last_active":1.5})");
  EXPECT_EQ(Check(ServiceInstanceRequest{}),
            "validation failure list:\nenabled in body is required");
}

TEST(ServiceBindingTest, NestedParametersKeptAndMountsChecked) {
  // Sorting reaches objects inside arrays too: {"b":2,"a":1} comes back with "a" first.
  ServiceBindingRequest b = Read<ServiceBindingRequest>(
      R"({"plan_id":"p","service_id":"s","parameters":{"list":[{"b":2,"a":1}],"x":{"y":"z"}},)"
      R"("bind_resource":{"app_guid":"g"}})");
  EXPECT_EQ(Json(b), R"({"bind_resource":{"app_guid":"g"},)"
                     R"("parameters":{"list":[{"a":1,"b":2}],"x":{"y":"z"}},"plan_id":"p",)"
                     R"("service_id":"s"})");

  ServiceBindingVolumeMount m;
  m.ContainerDir = "/data";
  m.Driver = "nfs";
  m.DeviceType = "shared";
  m.Mode = "rw";
  m.Device = ServiceBindingVolumeMountDevice{};
  m.Device->VolumeID = "v";
  EXPECT_EQ(Check(m), "valid");
  m.Mode = "ro";
  EXPECT_EQ(Check(m), "validation failure list:\nmode in body should be one of [r rw]");
  // An unset mode is reported as required, not as a value outside the allowed ones.
  m.Mode.reset();
  m.DeviceType = "Shared";
  m.Device->VolumeID.reset();
  // The device's nested list doesn't end the check; the mount's own failures follow it.
  EXPECT_EQ(Check(m),
            "validation failure list:\nvalidation failure list:\n"
            "volume_id in body is required\n"
            "device_type in body should be one of [shared]\nmode in body is required");

  ServiceBinding sb;
  EXPECT_EQ(Json(sb), R"({"volume_mounts":null})");
  // The mount still has the faults set above, so the binding must fail through its element.
  sb.VolumeMounts = RecordList<ServiceBindingVolumeMount>{m};
  EXPECT_NE(Check(sb), "valid");
  EXPECT_EQ(Json(ServiceBindingResource{}), R"({"volume_mounts":null})");
}

TEST(LastOperationTest, StateMatchedExactly) {
  LastOperationResource r;
  EXPECT_EQ(Check(r), "validation failure list:\nstate in body is required");
  for (const char* ok : {"in progress", "succeeded", "failed"}) {
    r.State = ok;
    EXPECT_EQ(Check(r), "valid") << ok;
  }
  // Each value misses an accepted one by an underscore, a capital or a trailing space, so trimming
  // or case folding would break this.
  for (const char* bad : {"in_progress", "In progress", "Succeeded", "failed "}) {
    r.State = bad;
    EXPECT_EQ(Check(r),
              "validation failure list:\nstate in body should be one of "
              "[in progress succeeded failed]")
        << bad;
  }
  EXPECT_EQ(Json(AsyncOperation{}), "{}");
}

}  // namespace
}  // namespace models
