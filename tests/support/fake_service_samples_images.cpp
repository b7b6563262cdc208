// The sample images of the fake service: the regional catalogue and the
// images of the sample cloud instance, which the image commands list, show,
// copy from the catalogue, import, export and delete.

#include <cstdio>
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
using samples::ErrorReply;
using samples::Json;
using samples::Text;

// Answers the image requests of the fake service from two lists in memory, one for the regional
// catalogue and one for the cloud instance. ServeSampleImages builds one ImageState and registers
// handlers that all hold it, so a change made by one request is seen by the next. Lookup and reply
// happen under one lock, because found images are passed around as pointers into the lists. The
// catalogue is only read after construction; copies, imports and deletions change the instance's
// list alone.
constexpr char kImages[] = "/wcloud/v1/cloud-instances/*/images";
constexpr char kImage[] = "/wcloud/v1/cloud-instances/*/images/*";
constexpr char kCatalogue[] = "/wcloud/v1/images";
constexpr char kCatalogueImage[] = "/wcloud/v1/images/*";

// The order matters: the ImageState constructor gives the first two entries to the cloud instance,
// so an image that only the catalogue should offer belongs after them.
constexpr char kCatalogueImages[] = R"([
  {"imageID": "img-orvos-72", "name": "orvos-7.2", "size": 20, "state": "active",
   "description": "Orvos 7.2 base image",
   "specifications": {"architecture": "ppc64", "containerFormat": "bare", "diskFormat": "raw",
     "endianness": "big-endian", "hypervisorType": "phyp", "imageType": "stock",
     "operatingSystem": "orvos"},
   "creationDate": "2026-01-12T08:00:00.000Z", "lastUpdateDate": "2026-02-01T10:30:00.000Z"},
  {"imageID": "img-orvos-73", "name": "orvos-7.3", "size": 24.5, "state": "active",
   "description": "Orvos 7.3 base image",
   "specifications": {"architecture": "ppc64", "containerFormat": "bare", "diskFormat": "raw",
     "endianness": "big-endian", "hypervisorType": "phyp", "imageType": "stock",
     "operatingSystem": "orvos"},
   "creationDate": "2026-02-20T08:00:00.000Z", "lastUpdateDate": "2026-02-20T08:00:00.000Z"},
  {"imageID": "img-tarnos-74", "name": "tarnos-7.4", "size": 1234, "state": "active",
   "description": "Tarnos 7.4 with its database bundle",
   "specifications": {"architecture": "ppc64le", "containerFormat": "bare", "diskFormat": "raw",
     "endianness": "little-endian", "hypervisorType": "phyp", "imageType": "stock",
     "operatingSystem": "tarnos"},
   "creationDate": "2026-03-01T12:00:00.000Z", "lastUpdateDate": "2026-03-05T16:45:00.000Z"}
])";

std::string PathOf(const ServiceRequest& r) { return r.target.substr(0, r.target.find('?')); }

// The last path segment: the image a request names.
std::string ImageOf(const ServiceRequest& r, size_t from_end = 0) {
  // from_end counts back from the last segment. For ".../images/img-orvos-72/export", 0 gives
  // "export" and 1 gives "img-orvos-72"; a path with too few segments gives an empty string.
  const std::vector<std::string> parts = base::Split(PathOf(r), "/");
  return parts.size() > from_end ? parts[parts.size() - 1 - from_end] : std::string();
}

// The images of the catalogue and of the cloud instance.
class ImageState {
 public:
  ImageState() : catalogue_(base::json::Read(kCatalogueImages).value().items()) {
    // Needs at least two catalogue entries. These are copies, so deleting one from owned_ leaves
    // the catalogue as it was.
    owned_.assign(catalogue_.begin(), catalogue_.begin() + 2);
  }

  ServiceReply ListOwned(const ServiceRequest& r) { return List(owned_, PathOf(r)); }
  ServiceReply ListCatalogue(const ServiceRequest& r) { return List(catalogue_, PathOf(r)); }
  ServiceReply GetOwned(const ServiceRequest& r) { return Get(owned_, ImageOf(r)); }
  ServiceReply GetCatalogue(const ServiceRequest& r) { return Get(catalogue_, ImageOf(r)); }

  // A copy from the catalogue ("root-project") or an import ("url").
  ServiceReply Create(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    if (!body.ok() || !body.value().is_object()) {
      return ErrorReply(400, "bad request", "the request body is not a JSON object");
    }
    const Value& in = body.value();
    const std::string source = Text(in, "source");
    std::lock_guard<std::mutex> lock(mu_);
    if (source == "root-project") {
      const std::string id = Text(in, "imageID");
      // Copying an image twice adds no duplicate: the first request for "img-tarnos-74" answers
      // 201, the second finds it here and answers 200.
      if (const Value* owned = Find(owned_, id)) return JsonReply(200, Json(*owned));
      const Value* stock = Find(catalogue_, id);
      if (stock == nullptr) {
        return ErrorReply(400, "bad request", "image " + id + " is not in the catalogue");
      }
      owned_.push_back(*stock);
      return JsonReply(201, Json(owned_.back()));
    }
    if (source == "url") {
      const std::string name = Text(in, "imageName");
      // Comes before the check of the path and keys, so a repeated import succeeds without them.
      // Find also compares identifiers, so the name "img-orvos-73" would return that sample.
      if (const Value* owned = Find(owned_, name)) return JsonReply(200, Json(*owned));
      if (Text(in, "imagePath").empty() || Text(in, "accessKey").empty() ||
          Text(in, "secretKey").empty()) {
        return ErrorReply(400, "bad request", "imagePath, accessKey and secretKey are required");
      }
      owned_.push_back(Imported(name, Text(in, "osType")));
      return JsonReply(201, Json(owned_.back()));
    }
    return ErrorReply(400, "bad request", "unknown source \"" + source + "\"");
  }

  ServiceReply Export(const ServiceRequest& r) {
    base::Result<Value> body = base::json::Read(r.body);
    const std::string id = ImageOf(r, 1);
    std::lock_guard<std::mutex> lock(mu_);
    // An unknown image is reported before a bad body, so 404 wins over 400 when both apply. An
    // accepted export changes no state.
    if (Find(owned_, id) == nullptr) return ErrorReply(404, "not found", NotFound(id));
    if (!body.ok() || Text(body.value(), "bucketName").empty()) {
      return ErrorReply(400, "bad request", "bucketName is required");
    }
    return JsonReply(202, "{}");
  }

  ServiceReply Delete(const ServiceRequest& r) {
    const std::string id = ImageOf(r);
    std::lock_guard<std::mutex> lock(mu_);
    const Value* image = Find(owned_, id);
    if (image == nullptr) return ErrorReply(410, "gone", NotFound(id));
    // The distance from data() is the element's index, 1 for the second image, which gives the
    // iterator that erase needs. The pointer must not be used after this.
    owned_.erase(owned_.begin() + (image - owned_.data()));
    return JsonReply(200, "{}");
  }

 private:
  ServiceReply List(const std::vector<Value>& images, const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    Value refs = Value::MakeArray();
    for (const Value& i : images) {
      Value ref = Value::MakeObject();
      ref.Set("imageID", Value::String(Text(i, "imageID")));
      ref.Set("name", Value::String(Text(i, "name")));
      // The path comes from the request, so each list links to its own kind, for example
      // "/wcloud/v1/images/img-orvos-72" for the catalogue.
      ref.Set("href", Value::String(path + "/" + Text(i, "imageID")));
      refs.items().push_back(std::move(ref));
    }
    Value body = Value::MakeObject();
    body.Set("images", std::move(refs));
    return JsonReply(200, Json(body));
  }

  ServiceReply Get(const std::vector<Value>& images, const std::string& id) {
    // Held until the reply text is built, because the image found is a pointer into a vector that
    // Create or Delete could change.
    std::lock_guard<std::mutex> lock(mu_);
    const Value* image = Find(images, id);
    if (image == nullptr) return ErrorReply(404, "not found", NotFound(id));
    return JsonReply(200, Json(*image));
  }

  // By identifier or by name, as the service resolves them.
  static const Value* Find(const std::vector<Value>& images, const std::string& id_or_name) {
    // The first match in list order wins. The pointer is good only while the vector is unchanged,
    // so callers hold mu_ as long as they use it.
    for (const Value& i : images) {
      if (Text(i, "imageID") == id_or_name || Text(i, "name") == id_or_name) return &i;
    }
    return nullptr;
  }

  static std::string NotFound(const std::string& id) { return "image " + id + " not found"; }

  // Call with mu_ held, since this advances last_id_. The counter is never set back, so the
  // identifier of a deleted import is not given out again.
  Value Imported(const std::string& name, const std::string& os) {
    char id[16];
    // The first import becomes "img-0001". The width pads but does not cut, and 16 bytes hold the
    // prefix, any int and the final null.
    std::snprintf(id, sizeof id, "img-%04d", ++last_id_);
    Value i = Value::MakeObject();
    i.Set("imageID", Value::String(id));
    i.Set("name", Value::String(name));
    i.Set("state", Value::String("queued"));
    i.Set("description", Value::String("imported"));
    Value spec = Value::MakeObject();
    spec.Set("operatingSystem", Value::String(os));
    i.Set("specifications", std::move(spec));
    return i;
  }

  // Guards both lists and last_id_. It is not recursive, so List and Get must not be called with
  // it held.
  std::mutex mu_;
  std::vector<Value> catalogue_;
  std::vector<Value> owned_;
  int last_id_ = 0;
};

}  // namespace

void ServeSampleImages(FakeService& service) {
  // Each handler keeps a copy of this pointer, so the state outlives this function and lasts as
  // long as the handlers do.
  auto state = std::make_shared<ImageState>();
  auto on = [&](const char* method, std::string pattern,
                ServiceReply (ImageState::*answer)(const ServiceRequest&)) {
    service.Serve(method, std::move(pattern),
                  [state, answer](const ServiceRequest& r) { return (*state.*answer)(r); });
  };
  on("GET", kImages, &ImageState::ListOwned);
  on("POST", kImages, &ImageState::Create);
  on("GET", kImage, &ImageState::GetOwned);
  on("DELETE", kImage, &ImageState::Delete);
  on("POST", std::string(kImage) + "/export", &ImageState::Export);
  on("GET", kCatalogue, &ImageState::ListCatalogue);
  on("GET", kCatalogueImage, &ImageState::GetCatalogue);
}

}  // namespace testing_support
