// Sample networks and hosts for the fake service: the two networks that the
// instance samples are attached to, and the hosts of the site of "us-south"
// with the instances' owners.

#include <map>
#include <memory>
#include <mutex>

#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/strings.hpp"
#include "support/fake_service_sample_json.hpp"
#include "support/fake_service_samples.hpp"

namespace testing_support {
namespace {

using base::json::Value;
using samples::Json;

// Serves two independent groups of requests: networks, which can be changed, and hosts, which
// cannot. The network handlers share one NetworkSamples, which keeps whole JSON objects in a map
// by identifier and does lookup, change and reply under its mutex. The host handlers have no state
// and need no lock; they answer from constant text. Changing or deleting a network therefore has
// no effect on the hosts.
constexpr char kNetworks[] = "/wcloud/v1/cloud-instances/*/networks";
constexpr char kNetwork[] = "/wcloud/v1/cloud-instances/*/networks/*";

constexpr char kPrivate[] = R"({"networkID": "net-private-1", "name": "backend",
  "type": "vlan", "vlanID": 413, "cidr": "10.0.4.0/24", "gateway": "10.0.4.1",
  "dnsServers": ["10.0.0.2", "10.0.0.3"],
  "ipAddressRanges": [{"startingIPAddress": "10.0.4.10", "endingIPAddress": "10.0.4.99"},
                      {"startingIPAddress": "10.0.4.150", "endingIPAddress": "10.0.4.250"}]})";

constexpr char kPublic[] = R"({"networkID": "net-public-1", "name": "frontend",
  "type": "pub-vlan", "vlanID": 2, "cidr": "203.0.113.16/28", "gateway": "203.0.113.17",
  "dnsServers": ["9.9.9.9"], "ipAddressRanges": [],
  "publicIPAddressRanges": [{"startingIPAddress": "203.0.113.18",
                             "endingIPAddress": "203.0.113.30"}]})";

// Used in two ways: pasted as text into the reply for the site, and parsed to find a single host.
// It must stay a complete JSON array for both.
constexpr char kHosts[] = R"([
  {"hostname": "dal10-host-01", "wvmInstances": [
    {"wvmInstanceID": "inst-0001", "wvmName": "web-1", "state": "ACTIVE",
     "owner": {"email": "ops@example.com", "isZuzodiz": false, "kerrowIDs": ["K-1001"]}},
    {"wvmInstanceID": "inst-0002", "wvmName": "db-1", "state": "ERROR",
     "owner": {"email": "dba@example.com", "isZuzodiz": true,
               "kerrowIDs": ["K-2001", "K-2002"]}}]},
  {"hostname": "dal10-host-02", "wvmInstances": []}
])";

// The last segment of a request's path.
std::string LastSegment(const std::string& target) {
  const std::vector<std::string> parts = base::Split(target.substr(0, target.find('?')), "/");
  return parts.back();
}

ServiceReply NotFound(std::string_view what) {
  return samples::ErrorReply(404, "not found", std::string(what) + " not found");
}

// The networks by identifier; created ones join them, deleted ones leave.
class NetworkSamples {
 public:
  NetworkSamples() {
    for (const char* text : {kPrivate, kPublic}) Add(base::json::Read(text).value());
  }

  ServiceReply List(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    Value list = Value::MakeArray();
    // The map is ordered by identifier, not by age. "net-10" comes before "net-2", and created
    // networks come before "net-private-1" because digits sort before letters.
    for (const auto& [id, network] : networks_) {
      Value ref = Value::MakeObject();
      ref.Set("networkID", network.Find("networkID") ? *network.Find("networkID") : Value());
      // A created network holds what its request sent, so the name or the type can be missing; a
      // default Value then takes its place.
      ref.Set("name", network.Find("name") ? *network.Find("name") : Value());
      ref.Set("type", network.Find("type") ? *network.Find("type") : Value());
      ref.Set("href", Value::String(r.target.substr(0, r.target.find('?')) + "/" + id));
      list.items().push_back(std::move(ref));
    }
    Value reply = Value::MakeObject();
    reply.Set("networks", std::move(list));
    return JsonReply(200, Json(reply));
  }

  ServiceReply Get(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* network = Find(LastSegment(r.target));
    return network ? JsonReply(200, Json(*network)) : NotFound("network");
  }

  ServiceReply Create(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    if (!body.ok() || !body.value().is_object()) return JsonReply(400, R"({"code": 400})");
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* name = body.value().Find("name");
    // The counter starts at 0, so the first identifier is "net-1". It only goes up, so a deleted
    // network's identifier is not used again.
    const std::string id = "net-" + std::to_string(++created_);
    Value network = body.value();
    // Set after the body is copied, so the service's own identifier and VLAN number win over any
    // that the request sent. The other members are kept as they came.
    network.Set("networkID", Value::String(id));
    network.Set("vlanID", Value::Integer(1000));
    if (name && name->is_string() && FindByName(name->text())) return JsonReply(200, Json(network));
    Add(network);
    return JsonReply(201, Json(network));
  }

  ServiceReply Update(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    if (!body.ok() || !body.value().is_object()) return JsonReply(400, R"({"code": 400})");
    std::lock_guard<std::mutex> lock(mutex_);
    Value* network = Find(LastSegment(r.target));
    if (!network) return NotFound("network");
    for (const auto& [key, value] : body.value().members()) {
      // A null member means no change: {"name": "x", "gateway": null} renames the network and
      // keeps its gateway.
      if (!value.is_null()) network->Set(key, value);
    }
    return JsonReply(200, Json(*network));
  }

  ServiceReply Delete(const ServiceRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    Value* network = Find(LastSegment(r.target));
    if (!network) return NotFound("network");
    // The path may hold a name, so the map key is taken from the network found. Deleting
    // ".../networks/backend" erases the entry "net-private-1".
    networks_.erase(network->Find("networkID")->text());
    return JsonReply(200, "{}");
  }

 private:
  void Add(Value network) {
    // Copied before the move below, which takes the object's contents. The network must have a
    // "networkID" string; an entry with the same identifier is replaced.
    const std::string id = network.Find("networkID")->text();
    networks_[id] = std::move(network);
  }
  Value* FindByName(const std::string& name) {
    for (auto& [id, network] : networks_) {
      // Names are not checked on creation, so a network without one, or with one that is not a
      // string, is passed over here.
      const Value* n = network.Find("name");
      if (n && n->is_string() && n->text() == name) return &network;
    }
    return nullptr;
  }
  // By identifier, else by name, as the service looks networks up.
  Value* Find(const std::string& key) {
    // An identifier wins over an equal name. The caller holds mutex_ while it uses the pointer,
    // since Delete could remove the entry.
    const auto it = networks_.find(key);
    return it != networks_.end() ? &it->second : FindByName(key);
  }

  // Guards networks_ and created_. Find, FindByName and Add do not take it themselves; the request
  // methods do.
  std::mutex mutex_;
  std::map<std::string, Value> networks_;
  int created_ = 0;
};

void ServeNetworks(FakeService& service) {
  auto state = std::make_shared<NetworkSamples>();
  auto on = [&](const char* method, std::string pattern,
                ServiceReply (NetworkSamples::*answer)(const ServiceRequest&)) {
    service.Serve(method, std::move(pattern),
                  [state, answer](const ServiceRequest& r) { return (*state.*answer)(r); });
  };
  on("GET", kNetworks, &NetworkSamples::List);
  on("POST", kNetworks, &NetworkSamples::Create);
  on("GET", kNetwork, &NetworkSamples::Get);
  on("PUT", kNetwork, &NetworkSamples::Update);
  on("DELETE", kNetwork, &NetworkSamples::Delete);
}

void ServeHosts(FakeService& service) {
  service.Serve("GET", "/broker/v1/openstacks/*", [](const ServiceRequest& r) {
    // The only site served; another one gets 404 here.
    if (LastSegment(r.target) != "site-dal10") return NotFound("openstack");
    return JsonReply(200, std::string(R"({"region": "us-south", "hosts": )") + kHosts + "}");
  });
  service.Serve("GET", "/broker/v1/openstacks/*/hosts/*", [](const ServiceRequest& r) {
    const Value hosts = base::json::Read(kHosts).value();
    for (const Value& host : hosts.items()) {
      // The site is checked along with the name, so a known host under another site falls out of
      // the loop and gets 404. An example is ".../openstacks/other/hosts/dal10-host-01".
      if (r.target.find("/site-dal10/") != std::string::npos &&
          host.Find("hostname")->text() == LastSegment(r.target)) {
        return JsonReply(200, Json(host));
      }
    }
    return NotFound("host");
  });
}

}  // namespace

void ServeSampleNetworksAndHosts(FakeService& service) {
  ServeNetworks(service);
  ServeHosts(service);
}

}  // namespace testing_support
