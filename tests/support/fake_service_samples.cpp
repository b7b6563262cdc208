/*
 * Gives the fake service a small set of instances that behave as if they were real: what one
 * request creates, changes or deletes, the next one sees. ServeSampleData makes one SampleState
 * and registers its methods as responders, so the routes share that state. A request finds its
 * instance by the path segment after "wvm-instances", works on the stored JSON record under the
 * state's mutex and answers from it. Volumes, keys, networks, hosts and images are registered by
 * functions of their own.
 */
#include "support/fake_service_samples.hpp"

#include <memory>
#include <mutex>

#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/strings.hpp"
#include "support/fake_service_sample_json.hpp"

namespace testing_support {
namespace {

using base::json::Value;
using samples::ErrorReply;
using samples::Json;
using samples::Member;
using samples::Now;
using samples::Text;

// The first "*" is the cloud instance. No responder here reads it, so every cloud instance shows
// the same list.
constexpr char kInstances[] = "/wcloud/v1/cloud-instances/*/wvm-instances";
constexpr char kInstance[] = "/wcloud/v1/cloud-instances/*/wvm-instances/*";

// The two records differ on purpose-relevant points: one is ACTIVE and shared, with an external
// address and health; the other is ERROR and dedicated, with two addresses and a fault.
// SampleState parses this at construction and needs a valid array.
constexpr char kSampleInstances[] = R"([
  {"wvmInstanceID": "inst-0001", "serverName": "web-1", "processors": 0.5, "memory": 4,
   "procType": "shared", "networkIDs": ["net-public-1"], "volumeIDs": ["vol-boot-0001"],
   "diskSize": 20, "storageType": "tier3", "imageID": "img-orvos-72", "sysType": "m514",
   "status": "ACTIVE", "progress": 0,
   "creationDate": "2026-03-02T09:15:00.000Z", "updatedDate": "2026-03-02T09:21:37.250Z",
   "addresses": [{"ip": "192.168.10.5", "externalIP": "203.0.113.21",
                  "macAddress": "fa:16:3e:11:22:33"}],
   "health": {"lastUpdate": "2026-03-02T09:21:37Z", "reason": "", "status": "OK"}},
  {"wvmInstanceID": "inst-0002", "serverName": "db-1", "processors": 2, "memory": 16,
   "procType": "dedicated", "networkIDs": ["net-private-1", "net-private-2"],
   "volumeIDs": ["vol-boot-0002", "vol-data-0002"], "diskSize": 120, "storageType": "tier1",
   "imageID": "img-orvos-73", "sysType": "m716", "status": "ERROR", "progress": 0,
   "creationDate": "2026-03-04T14:02:11.000Z", "updatedDate": "2026-03-04T14:09:50.000Z",
   "addresses": [{"ip": "10.0.4.17", "macAddress": "fa:16:3e:44:55:66"},
                 {"ip": "10.0.5.17", "macAddress": "fa:16:3e:44:55:67"}],
   "fault": {"code": 500, "created": "2026-03-04T14:09:50.000Z",
             "message": "No valid host was found.", "details": "capacity exhausted on host"}}
])";

constexpr char kSites[] = R"({"openStacks": [
  {"id": "site-dal10", "name": "dal10", "region": "us-south"},
  {"id": "site-wdc06", "name": "wdc06", "region": "us-east"},
  {"id": "site-fra02", "name": "fra02", "region": "eu-de"}]})";

// The instance segment of a path below ".../wvm-instances/".
std::string InstanceOf(const std::string& target) {
  // The leading slash makes an empty piece 0, so in
  // "/wcloud/v1/cloud-instances/c1/wvm-instances/inst-0001/action" piece 5 is "wvm-instances" and
  // piece 6 is "inst-0001". A shorter path gives an empty identifier.
  const std::vector<std::string> parts = base::Split(target.substr(0, target.find('?')), "/");
  return parts.size() > 6 ? parts[6] : std::string();
}

// The service's state: its instances, changed by the requests.
class SampleState {
 public:
  SampleState() : instances_(base::json::Read(kSampleInstances).value().items()) {}

  ServiceReply List(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    Value refs = Value::MakeArray();
    for (const Value& i : instances_) {
      Value ref = Value::MakeObject();
      for (const char* key : {"wvmInstanceID", "serverName", "status"})
        ref.Set(key, Member(i, key));
      // Built from the request's own path without its query, so that following it leads to the Get
      // route for this instance.
      ref.Set("href", Value::String(PathOf(r) + "/" + Text(i, "wvmInstanceID")));
      refs.items().push_back(std::move(ref));
    }
    Value body = Value::MakeObject();
    body.Set("wvmInstances", std::move(refs));
    return JsonReply(200, Json(body));
  }

  ServiceReply Get(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* i = Find(InstanceOf(r.target));
    if (i == nullptr) return NotFound(404, "not found", r);
    return JsonReply(200, Json(*i));
  }

  ServiceReply Create(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    if (!body.ok() || !body.value().is_object()) {
      return ErrorReply(400, "bad request", "the request body is not a JSON object");
    }
    const Value& in = body.value();
    const std::string name = Text(in, "serverName");
    std::lock_guard<std::mutex> lock(mu_);
    // A name already taken creates nothing: the reply is 200 with the existing record, where a
    // creation gives 201. Both are arrays, so a caller reads them alike.
    if (const Value* existing = Find(name)) {
      return JsonReply(200, Json(Value::MakeArray({*existing})));
    }
    const Value* count = in.Find("replicants");
    // A missing count, or one that is not an integer, means one copy.
    const int64_t copies = count != nullptr ? count->AsInt64().value_or(1) : 1;
    const bool prefix = Text(in, "replicantNamingScheme") == "prefix";
    Value created = Value::MakeArray();
    // A count of 0 or below still makes one instance. Only a count above 1 numbers the names:
    // "app" with 2 copies gives "app-1" and "app-2", or "1-app" and "2-app" under the prefix
    // scheme.
    for (int64_t n = 1; n <= std::max<int64_t>(copies, 1); ++n) {
      std::string copy_name = name;
      if (copies > 1) {
        copy_name = prefix ? std::to_string(n) + "-" + name : name + "-" + std::to_string(n);
      }
      created.items().push_back(NewInstance(in, copy_name));
      instances_.push_back(created.items().back());
    }
    return JsonReply(201, Json(created));
  }

  ServiceReply Update(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    std::lock_guard<std::mutex> lock(mu_);
    Value* i = Find(InstanceOf(r.target));
    if (i == nullptr) return NotFound(400, "bad request", r);
    // Members in the body overwrite those stored and the rest stay. A body that is not an object
    // changes nothing but the date, and the reply is still 202.
    if (body.ok() && body.value().is_object()) {
      for (const auto& [key, value] : body.value().members()) i->Set(key, value);
    }
    // Set after the merge, so that an updatedDate in the body does not win.
    i->Set("updatedDate", Value::String(Now()));
    Value reply = Value::MakeObject();
    for (const char* key : {"serverName", "processors", "memory", "procType"}) {
      reply.Set(key, Member(*i, key));
    }
    reply.Set("statusUrl", Value::String(PathOf(r)));
    return JsonReply(202, Json(reply));
  }

  ServiceReply Delete(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* i = Find(InstanceOf(r.target));
    // Unknown instances get a different status by operation: 404 here for reading, 400 for an
    // update, 410 for a delete and 500 for actions, so deleting the same instance twice gives 200
    // and then 410.
    if (i == nullptr) return NotFound(410, "gone", r);
    // Find returns a pointer into the vector, so its distance from data() is the index to erase.
    instances_.erase(instances_.begin() + (i - instances_.data()));
    return JsonReply(200, "{}");
  }

  ServiceReply Action(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    // A body that does not parse leaves the action empty, which ends in the unknown action reply
    // below. The instance is looked up before that, so a wrong instance is reported first.
    const std::string action = body.ok() ? Text(body.value(), "action") : std::string();
    std::lock_guard<std::mutex> lock(mu_);
    Value* i = Find(InstanceOf(r.target));
    if (i == nullptr) return NotFound(500, "internal server error", r);
    if (action == "stop") {
      i->Set("status", Value::String("SHUTOFF"));
    } else if (action == "start" || action == "hard-reboot" || action == "soft-reboot") {
      i->Set("status", Value::String("ACTIVE"));
    } else {
      return ErrorReply(500, "internal server error", "unknown action \"" + action + "\"");
    }
    return JsonReply(200, "{}");
  }

  // A reply for an instance the service knows; a 500 for any other.
  ServiceReply Known(const ServiceRequest& r, int status, std::string reply) {
    std::lock_guard<std::mutex> lock(mu_);
    if (Find(InstanceOf(r.target)) == nullptr) return NotFound(500, "internal server error", r);
    return JsonReply(status, std::move(reply));
  }

  ServiceReply Console(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* i = Find(InstanceOf(r.target));
    if (i == nullptr) return NotFound(500, "internal server error", r);
    // The URL carries the stored identifier, even when the request named the instance by its
    // server name.
    return JsonReply(201,
                     R"({"consoleURL": "https://console.us-south.velto.example/vnc?instance=)" +
                         Text(*i, "wvmInstanceID") + R"(&token=sample"})");
  }

  ServiceReply Owner(const ServiceRequest& r) {
    // The identifier is the last segment here. It is also piece 6 of this route's path, which is
    // why NotFound can still name it through InstanceOf.
    const std::vector<std::string> parts = base::Split(PathOf(r), "/");
    std::lock_guard<std::mutex> lock(mu_);
    const Value* i = Find(parts.back());
    if (i == nullptr) return NotFound(404, "not found", r);
    Value body = Value::MakeObject();
    body.Set("wvmInstanceID", Member(*i, "wvmInstanceID"));
    body.Set("wvmName", Member(*i, "serverName"));
    body.Set("state", Member(*i, "status"));
    body.Set("owner", base::json::Read(R"({"email": "owner@example.com", "isZuzodiz": false,
                                          "kerrowIDs": ["K-1042", "K-2077"]})")
                          .value());
    return JsonReply(200, Json(body));
  }

 private:
  static std::string PathOf(const ServiceRequest& r) {
    return r.target.substr(0, r.target.find('?'));
  }

  // By identifier or by name, as the service resolves them.
  Value* Find(const std::string& id_or_name) {
    for (Value& i : instances_) {
      if (Text(i, "wvmInstanceID") == id_or_name || Text(i, "serverName") == id_or_name) return &i;
    }
    return nullptr;
  }

  static ServiceReply NotFound(int status, std::string_view error, const ServiceRequest& r) {
    return ErrorReply(status, error, "wvm instance " + InstanceOf(r.target) + " not found");
  }

  Value NewInstance(const Value& in, const std::string& name) {
    Value i = Value::MakeObject();
    char id[24];
    // Needs mu_ held for the counter, which only goes up, so the identifier of a deleted instance
    // is not given out again.
    std::snprintf(id, sizeof id, "inst-%04d", ++last_id_);
    i.Set("wvmInstanceID", Value::String(id));
    i.Set("serverName", Value::String(name));
    for (const char* key :
         {"processors", "memory", "procType", "networkIDs", "volumeIDs", "imageID"}) {
      // Members the request left out stay absent from the record; List and Update then show such a
      // member as null.
      if (const Value* v = in.Find(key)) i.Set(key, *v);
    }
    i.Set("diskSize", Value::Integer(20));
    const std::string storage = Text(in, "storageType");
    i.Set("storageType", Value::String(storage.empty() ? "tier3" : storage));
    i.Set("sysType", Value::String(Text(in, "sysType")));
    // Stays BUILD until a later request, such as a start action, changes it; no time passes in the
    // sample data.
    i.Set("status", Value::String("BUILD"));
    i.Set("progress", Value::Integer(0));
    i.Set("creationDate", Value::String(Now()));
    i.Set("updatedDate", Value::String(Now()));
    i.Set("addresses", Value::MakeArray());
    return i;
  }

  // Needed besides the service's own mutex, which FakeService releases while a responder runs.
  std::mutex mu_;
  std::vector<Value> instances_;
  // The sample records use inst-0001 and inst-0002, so the first instance created is inst-0003.
  int last_id_ = 2;
};

}  // namespace

// The first matching route wins, so a test that wants another answer for one of these paths calls
// Serve before this function, or scripts a reply with Expect.
void ServeSampleData(FakeService& service, int extra_volumes) {
  // Shared by the responders that hold a copy of the pointer, so it lives as long as their routes
  // do.
  auto state = std::make_shared<SampleState>();
  auto on = [&](const char* method, std::string pattern,
                ServiceReply (SampleState::*answer)(const ServiceRequest&)) {
    service.Serve(method, std::move(pattern),
                  [state, answer](const ServiceRequest& r) { return (*state.*answer)(r); });
  };
  on("GET", kInstances, &SampleState::List);
  on("POST", kInstances, &SampleState::Create);
  on("GET", kInstance, &SampleState::Get);
  on("PUT", kInstance, &SampleState::Update);
  on("DELETE", kInstance, &SampleState::Delete);
  // Has one segment more than kInstance, so the two patterns never match the same path and their
  // order does not matter.
  on("POST", std::string(kInstance) + "/action", &SampleState::Action);
  on("POST", std::string(kInstance) + "/console", &SampleState::Console);
  // Capture changes nothing in the state; it only checks that the instance exists.
  service.Serve("POST", std::string(kInstance) + "/capture",
                [state](const ServiceRequest& r) { return state->Known(r, 202, "{}"); });
  service.Serve("GET", "/broker/v1/openstacks",
                [](const ServiceRequest&) { return JsonReply(200, kSites); });
  on("GET", "/broker/v1/openstacks/*/servers/*", &SampleState::Owner);
  ServeSampleVolumes(service, extra_volumes);
  ServeSampleKeys(service);
  ServeSampleNetworksAndHosts(service);
  ServeSampleImages(service);
}

}  // namespace testing_support
