// The SSH keys of the samples' account, for trying the key commands against
// the stand-alone fake service.

#include <memory>
#include <mutex>
#include <vector>

#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/json_writer.hpp"
#include "base/strings.hpp"
#include "support/fake_service_samples.hpp"

namespace testing_support {
namespace {

using base::json::Value;

constexpr char kKeys[] = "/wcloud/v1/tenants/*/sshkeys";
constexpr char kKey[] = "/wcloud/v1/tenants/*/sshkeys/*";

constexpr char kSampleKeys[] = R"([
  {"name": "laptop", "sshKey": "ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQC7sample laptop@example.com",
   "creationDate": "2026-02-11T08:30:00.000Z"},
  {"name": "build-server", "sshKey": "ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQD9sample ci@example.com",
   "creationDate": "2026-02-20T17:05:12.000Z"}
])";

std::string Text(const Value& object, std::string_view key) {
  const Value* v = object.Find(key);
  return v != nullptr && v->is_string() ? v->text() : std::string();
}

ServiceReply Error(int status, std::string_view error, const std::string& message) {
  Value body = Value::MakeObject();
  body.Set("code", Value::Integer(status));
  body.Set("description", Value::String(message));
  body.Set("error", Value::String(std::string(error)));
  body.Set("message", Value::String(message));
  return JsonReply(status, base::json::Write(body).value);
}

// The key name at the end of the path, as sent (the samples' names need no
// escapes).
std::string KeyOf(const ServiceRequest& r) {
  return base::Split(r.target.substr(0, r.target.find('?')), "/").back();
}

class SampleKeys {
 public:
  SampleKeys() : keys_(base::json::Read(kSampleKeys).value.items()) {}

  ServiceReply List(const ServiceRequest&) {
    std::lock_guard<std::mutex> lock(mu_);
    Value body = Value::MakeObject();
    body.Set("sshKeys", Value::MakeArray(keys_));
    return JsonReply(200, base::json::Write(body).value);
  }

  ServiceReply Get(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* key = Find(KeyOf(r));
    if (key == nullptr) return Error(404, "not found", "key " + KeyOf(r) + " not found");
    return JsonReply(200, base::json::Write(*key).value);
  }

  ServiceReply Create(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    if (!body.ok() || Text(body.value, "name").empty() || Text(body.value, "sshKey").empty()) {
      return Error(400, "bad request", "a key needs a name and a key text");
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (const Value* existing = Find(Text(body.value, "name"))) {
      return JsonReply(200, base::json::Write(*existing).value);
    }
    keys_.push_back(Stored(body.value));
    return JsonReply(201, base::json::Write(keys_.back()).value);
  }

  ServiceReply Update(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    std::lock_guard<std::mutex> lock(mu_);
    Value* key = Find(KeyOf(r));
    if (key == nullptr) return Error(400, "bad request", "key " + KeyOf(r) + " not found");
    if (!body.ok() || Text(body.value, "name").empty() || Text(body.value, "sshKey").empty()) {
      return Error(422, "unprocessable entity", "a key needs a name and a key text");
    }
    Value updated = Stored(body.value);
    updated.Set("creationDate", *key->Find("creationDate"));
    *key = std::move(updated);
    return JsonReply(200, base::json::Write(*key).value);
  }

  ServiceReply Delete(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const Value* key = Find(KeyOf(r));
    if (key == nullptr) return Error(410, "gone", "key " + KeyOf(r) + " not found");
    keys_.erase(keys_.begin() + (key - keys_.data()));
    return JsonReply(200, "{}");
  }

 private:
  Value* Find(const std::string& name) {
    for (Value& key : keys_) {
      if (Text(key, "name") == name) return &key;
    }
    return nullptr;
  }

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
