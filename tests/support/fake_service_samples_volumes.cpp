// The sample volumes and storage types of the fake service: three volumes
// attached to the two sample instances, changed by the volume commands, and
// the storage types of the three regions.

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/strings.hpp"
#include "support/fake_service_sample_json.hpp"
#include "support/fake_service_samples.hpp"

namespace testing_support {
namespace {

using base::json::Value;
using samples::ErrorReply;
using samples::Json;
using samples::Now;
using samples::Text;

// Answers the volume requests from a list of volumes and a map from each volume's identifier to
// the instances it is attached to. ServeSampleVolumes builds one VolumeState, and its handlers
// share it under one lock, so attaching a volume shows in later listings. Attach and Detach keep
// the map and the volume's "state" in step, and Delete removes a volume from both. Storage types
// are constant text, served apart from that state.
constexpr char kVolumes[] = "/wcloud/v1/cloud-instances/*/volumes";
constexpr char kVolume[] = "/wcloud/v1/cloud-instances/*/volumes/*";
constexpr char kAttached[] = "/wcloud/v1/cloud-instances/*/wvm-instances/*/volumes";
constexpr char kAttachment[] = "/wcloud/v1/cloud-instances/*/wvm-instances/*/volumes/*";

// The last entry is also the pattern for the extra volumes, which take their disk type, size and
// dates from it. The identifiers must match the keys of attached_.
constexpr char kSampleVolumes[] = R"([
  {"volumeID": "vol-boot-0001", "name": "web-1-boot", "diskType": "tier3", "state": "in-use",
   "size": 20, "shareable": false, "bootable": true,
   "creationDate": "2026-03-02T09:15:00.000Z", "lastUpdateDate": "2026-03-02T09:16:10.500Z"},
  {"volumeID": "vol-boot-0002", "name": "db-1-boot", "diskType": "tier1", "state": "in-use",
   "size": 40, "shareable": false, "bootable": true,
   "creationDate": "2026-03-04T14:02:11.000Z", "lastUpdateDate": "2026-03-04T14:03:00.000Z"},
  {"volumeID": "vol-data-0002", "name": "db-1-data", "diskType": "tier1", "state": "in-use",
   "size": 80, "shareable": true, "bootable": false,
   "creationDate": "2026-03-04T14:05:00.000Z", "lastUpdateDate": "2026-03-04T14:05:00.000Z"}
])";

constexpr char kSampleStorageTypes[] = R"({
  "us-south": [{"type": "tier1", "description": "10 IOPS/GB", "default": false, "state": "active"},
               {"type": "tier3", "description": "3 IOPS/GB", "default": true, "state": "active"}],
  "us-east": [{"type": "tier3", "description": "3 IOPS/GB", "default": true, "state": "active"}],
  "eu-de": [{"type": "tier1", "description": "10 IOPS/GB", "default": true, "state": "active"}]})";

// The path segments of a request: "", "wcloud", "v1", "cloud-instances", ...
std::vector<std::string> Segments(const ServiceRequest& r) {
  // The leading slash makes segment 0 empty. In
  // "/wcloud/v1/cloud-instances/c/wvm-instances/inst-0001/volumes/vol-boot-0001" the instance is
  // segment 6 and the volume segment 8, the last.
  return base::Split(r.target.substr(0, r.target.find('?')), "/");
}

// The status is a parameter because the methods differ: an unknown volume gives 404 from Get, 400
// from Update and 410 from Delete.
ServiceReply NotFound(int status, const std::string& what) {
  return ErrorReply(status, "not found", what + " not found");
}

class VolumeState {
 public:
  explicit VolumeState(int extra_volumes)
      : volumes_(base::json::Read(kSampleVolumes).value().items()) {
    for (int i = 1; i <= extra_volumes; ++i) {
      // From the second round on this copies the previous extra volume, so whatever must differ is
      // set again below. A count of zero or less adds nothing.
      Value v = volumes_.back();
      char id[20];
      std::snprintf(id, sizeof id, "vol-more-%04d", i);
      v.Set("volumeID", Value::String(id));
      // Skips the nine characters of "vol-more-", so "vol-more-0003" is named "more-0003".
      v.Set("name", Value::String(std::string("more-") + (id + 9)));
      v.Set("state", Value::String("available"));
      v.Set("shareable", Value::Bool(false));
      volumes_.push_back(std::move(v));
    }
  }

  ServiceReply List(const ServiceRequest& r) { return Listing(r, std::string()); }

  // Segment 6 is the instance, which the pattern kAttached puts there.
  ServiceReply ListAttached(const ServiceRequest& r) { return Listing(r, Segments(r)[6]); }

  ServiceReply Get(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* v = Find(Segments(r).back());
    if (v == nullptr) return NotFound(404, "volume " + Segments(r).back());
    return JsonReply(200, Json(*v));
  }

  ServiceReply Create(const ServiceRequest& r) {
    base::Result<Value> in = base::json::Read(r.body);
    if (!in.ok() || !in.value().is_object()) return NotFound(400, "request body");
    std::lock_guard<std::mutex> lock(mu_);
    Value v = Value::MakeObject();
    char id[32];  // room for any int, so the id is never cut
    // last_id_ starts at 2, so the first created volume is "vol-data-0003" and does not clash with
    // the sample "vol-data-0002".
    std::snprintf(id, sizeof id, "vol-data-%04d", ++last_id_);
    v.Set("volumeID", Value::String(id));
    v.Set("name", Value::String(Text(in.value(), "name")));
    v.Set("diskType", Value::String(Text(in.value(), "diskType")));
    v.Set("state", Value::String("creating"));
    // Copied with the JSON type they were sent in, and left out of the volume when the request
    // lacks them.
    for (const char* key : {"size", "shareable"}) {
      if (const Value* given = in.value().Find(key)) v.Set(key, *given);
    }
    v.Set("bootable", Value::Bool(false));
    v.Set("creationDate", Value::String(Now()));
    v.Set("lastUpdateDate", Value::String(Now()));
    // Stored as a copy, since the reply below still needs the volume.
    volumes_.push_back(v);
    return JsonReply(202, Json(v));
  }

  ServiceReply Update(const ServiceRequest& r) {
    base::Result<Value> in = base::json::Read(r.body);
    std::lock_guard<std::mutex> lock(mu_);
    Value* v = Find(Segments(r).back());
    if (v == nullptr) return NotFound(400, "volume " + Segments(r).back());
    if (in.ok() && in.value().is_object()) {
      for (const auto& [key, value] : in.value().members()) v->Set(key, value);
    }
    // Comes after the members of the request are copied, so a "lastUpdateDate" sent by the client
    // does not last.
    v->Set("lastUpdateDate", Value::String(Now()));
    return JsonReply(200, Json(*v));
  }

  ServiceReply Delete(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* v = Find(Segments(r).back());
    if (v == nullptr) return NotFound(410, "volume " + Segments(r).back());
    // Must come before the erase below, which invalidates the pointer that the identifier is read
    // through. Otherwise the map would also keep an entry for a volume that is gone.
    attached_.erase(Text(*v, "volumeID"));
    volumes_.erase(volumes_.begin() + (v - volumes_.data()));
    return JsonReply(200, "{}");
  }

  ServiceReply Attach(const ServiceRequest& r) { return Attachment(r, true, 200); }
  ServiceReply Detach(const ServiceRequest& r) { return Attachment(r, false, 202); }

 private:
  // The volumes, or those attached to `instance` when one is named.
  ServiceReply Listing(const ServiceRequest& r, const std::string& instance) {
    const std::string path = r.target.substr(0, r.target.find('?'));
    std::lock_guard<std::mutex> lock(mu_);
    Value refs = Value::MakeArray();
    for (const Value& v : volumes_) {
      // An empty instance means no filter. For "inst-0002" the samples give "vol-boot-0002" and
      // "vol-data-0002". The index operator adds an empty set for a volume never attached, so even
      // this listing writes to attached_ and needs the lock.
      if (!instance.empty() && !attached_[Text(v, "volumeID")].count(instance)) continue;
      // A copy, so the link added below does not end up in the stored volume.
      Value ref = v;
      ref.Set("href", Value::String(path + "/" + Text(v, "volumeID")));
      refs.items().push_back(std::move(ref));
    }
    Value body = Value::MakeObject();
    body.Set("volumes", std::move(refs));
    return JsonReply(200, Json(body));
  }

  ServiceReply Attachment(const ServiceRequest& r, bool attach, int status) {
    const std::vector<std::string> parts = Segments(r);
    const std::string& instance = parts[6];
    std::lock_guard<std::mutex> lock(mu_);
    Value* v = Find(parts.back());
    if (v == nullptr) return NotFound(404, "volume " + parts.back());
    // The path may name the volume, so the key is its identifier. A volume without an entry gets
    // an empty set here.
    std::set<std::string>& to = attached_[Text(*v, "volumeID")];
    // Refuses a request that would change nothing. Attaching when already attached compares true
    // with true, detaching when not attached compares false with false; both give 409.
    if (attach == (to.count(instance) > 0)) {
      return NotFound(409, "a change of volume " + parts.back() + " and instance " + instance);
    }
    if (attach) {
      to.insert(instance);
    } else {
      to.erase(instance);
    }
    // A volume attached to two instances stays "in-use" when one is detached and becomes
    // "available" only when the last one goes.
    v->Set("state", Value::String(to.empty() ? "available" : "in-use"));
    return JsonReply(status, "{}");
  }

  // By identifier or by name, as the service resolves them.
  Value* Find(const std::string& id_or_name) {
    // The first match in list order wins. The pointer goes stale when volumes_ grows or shrinks,
    // so callers hold mu_ and finish with it first.
    for (Value& v : volumes_) {
      if (Text(v, "volumeID") == id_or_name || Text(v, "name") == id_or_name) return &v;
    }
    return nullptr;
  }

  std::mutex mu_;
  std::vector<Value> volumes_;
  // The instances each volume is attached to, by the volume's identifier.
  std::map<std::string, std::set<std::string>> attached_ = {
      {"vol-boot-0001", {"inst-0001"}},
      {"vol-boot-0002", {"inst-0002"}},
      {"vol-data-0002", {"inst-0002"}},
  };
  int last_id_ = 2;
};

}  // namespace

void ServeSampleVolumes(FakeService& service, int extra_volumes) {
  // The handlers' copies of this pointer keep the volumes alive after the function returns.
  auto state = std::make_shared<VolumeState>(extra_volumes);
  auto on = [&](const char* method, const char* pattern,
                ServiceReply (VolumeState::*answer)(const ServiceRequest&)) {
    service.Serve(method, pattern,
                  [state, answer](const ServiceRequest& r) { return (*state.*answer)(r); });
  };
  on("GET", kVolumes, &VolumeState::List);
  on("POST", kVolumes, &VolumeState::Create);
  on("GET", kVolume, &VolumeState::Get);
  on("PUT", kVolume, &VolumeState::Update);
  on("DELETE", kVolume, &VolumeState::Delete);
  on("GET", kAttached, &VolumeState::ListAttached);
  on("POST", kAttachment, &VolumeState::Attach);
  on("DELETE", kAttachment, &VolumeState::Detach);
  // Needs no state or lock: each request gets the same text with all the regions, and the caller
  // picks its own.
  service.Serve("GET", "/broker/v1/storage-types",
                [](const ServiceRequest&) { return JsonReply(200, kSampleStorageTypes); });
}

}  // namespace testing_support
