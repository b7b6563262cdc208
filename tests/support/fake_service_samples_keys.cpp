// The SSH keys of the samples' account, for trying the key commands against
// the stand-alone fake service.

#include <memory>
#include <mutex>
#include <vector>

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
using samples::Text;

// Keeps the account's SSH keys in one list in memory and answers the key requests from it.
// ServeSampleKeys creates a single SampleKeys and registers handlers that share it, so a key
// created or changed by one request shows up in the next. A single key is found by the name at the
// end of the path, and lookup, change and reply happen under one lock.
constexpr char kKeys[] = "/wcloud/v1/tenants/*/sshkeys";
constexpr char kKey[] = "/wcloud/v1/tenants/*/sshkeys/*";

constexpr char kSampleKeys[] = R"([
  {"name": "laptop", "sshKey": "ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQC7sample laptop@example.com",
   "creationDate": "2026-02-11T08:30:00.000Z"},
  {"name": "build-server", "sshKey": "ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQD9sample ci@example.com",
   "creationDate": "2026-02-20T17:05:12.000Z"}
])";

// The key name at the end of the path, as sent (the samples' names need no
// escapes).
std::string KeyOf(const ServiceRequest& r) {
  return base::Split(r.target.substr(0, r.target.find('?')), "/").back();
}

class SampleKeys {
 public:
  SampleKeys() : keys_(base::json::Read(kSampleKeys).value().items()) {}

  ServiceReply List(const ServiceRequest&) {
    std::lock_guard<std::mutex> lock(mu_);
    Value body = Value::MakeObject();
    body.Set("sshKeys", Value::MakeArray(keys_));
    return JsonReply(200, Json(body));
  }

  ServiceReply Get(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* key = Find(KeyOf(r));
    if (key == nullptr) return ErrorReply(404, "not found", "key " + KeyOf(r) + " not found");
    return JsonReply(200, Json(*key));
  }

  ServiceReply Create(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    if (!body.ok() || Text(body.value(), "name").empty() || Text(body.value(), "sshKey").empty()) {
      return ErrorReply(400, "bad request", "a key needs a name and a key text");
    }
    std::lock_guard<std::mutex> lock(mu_);
    // A name already in the list gives 200 and the stored key. The key text sent is dropped, so
    // replacing it takes Update.
    if (const Value* existing = Find(Text(body.value(), "name"))) {
      return JsonReply(200, Json(*existing));
    }
    keys_.push_back(Stored(body.value()));
    return JsonReply(201, Json(keys_.back()));
  }

  ServiceReply Update(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    std::lock_guard<std::mutex> lock(mu_);
    Value* key = Find(KeyOf(r));
    // An unknown key is reported with 400 before the body is judged, so 422 means that the key
    // exists but the new data is incomplete.
    if (key == nullptr) return ErrorReply(400, "bad request", "key " + KeyOf(r) + " not found");
    if (!body.ok() || Text(body.value(), "name").empty() || Text(body.value(), "sshKey").empty()) {
      return ErrorReply(422, "unprocessable entity", "a key needs a name and a key text");
    }
    Value updated = Stored(body.value());
    // Stored puts its fixed date on the new object, so the old date is carried over before the key
    // is replaced. "laptop" keeps 2026-02-11T08:30:00.000Z through an update.
    updated.Set("creationDate", *key->Find("creationDate"));
    *key = std::move(updated);
    return JsonReply(200, Json(*key));
  }

  ServiceReply Delete(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* key = Find(KeyOf(r));
    if (key == nullptr) return ErrorReply(410, "gone", "key " + KeyOf(r) + " not found");
    // The distance from data() is the index in keys_, 0 for "laptop" at the start. Later keys move
    // down one place, which invalidates pointers to them.
    keys_.erase(keys_.begin() + (key - keys_.data()));
    return JsonReply(200, "{}");
  }

 private:
  // Compares whole names and returns the first match. The result points into keys_, so the caller
  // must hold mu_ until it is done with it.
  Value* Find(const std::string& name) {
    for (Value& key : keys_) {
      if (Text(key, "name") == name) return &key;
    }
    return nullptr;
  }

  // Takes over only the name and the key text, so other members of a request are dropped. The
  // creation date is fixed and does not depend on the clock.
  static Value Stored(const Value& in) {
    Value key = Value::MakeObject();
    key.Set("name", Value::String(Text(in, "name")));
    key.Set("sshKey", Value::String(Text(in, "sshKey")));
    key.Set("creationDate", Value::String("2026-03-01T12:00:00.000Z"));
    return key;
  }

  std::mutex mu_;
  std::vector<Value> keys_;
};

}  // namespace

void ServeSampleKeys(FakeService& service) {
  auto keys = std::make_shared<SampleKeys>();
  auto on = [&](const char* method, const char* pattern,
                ServiceReply (SampleKeys::*answer)(const ServiceRequest&)) {
    service.Serve(method, pattern,
                  [keys, answer](const ServiceRequest& r) { return (*keys.*answer)(r); });
  };
  on("GET", kKeys, &SampleKeys::List);
  on("POST", kKeys, &SampleKeys::Create);
  on("GET", kKey, &SampleKeys::Get);
  on("PUT", kKey, &SampleKeys::Update);
  on("DELETE", kKey, &SampleKeys::Delete);
}

}  // namespace testing_support
