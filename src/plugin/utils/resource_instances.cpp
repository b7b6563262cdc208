/*
 * Finds the service instances that a command can work with. The service's id is looked up in the
 * catalog, the resource controller's listing for that id and resource group is read page by page,
 * and the result is narrowed to the targeted region. With CUST_ACCT_ID set, that list is only the
 * way in: the CRN of its first instance, without the instance part, goes with a second query,
 * whose cloud instances are returned instead. The first step that fails ends the work with its
 * error, so a partial list is not returned.
 */
#include "plugin/utils/resource_instances.hpp"

#include <chrono>
#include <set>
#include <string_view>

#include "base/json_value.hpp"
#include "base/record/fields.hpp"
#include "client/w_cloud_tenants/w_cloud_tenants_client.hpp"
#include "models/instances_response.hpp"
#include "platform/http/url.hpp"
#include "plugin/utils/service.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "sdk/skyrel/trace/printer.hpp"

namespace plugin::utils {
namespace {

namespace rest = sdk::common::rest;
using crn::CRN;
using sdk::skyrel::terminal::CrashedColor;
using sdk::skyrel::terminal::WarningColor;
using sdk::skyrel::trace::ActiveTraceLogger;

// A missing key and a value that is not a string both give an empty text, so one odd catalog entry
// does not fail the whole lookup.
std::string TextOf(const base::json::Value& object, std::string_view key) {
  const base::json::Value* v = object.Find(key);
  return v != nullptr && v->is_string() ? v->text() : std::string();
}

// The platform's own instances of the service, from every page.
base::Result<std::vector<models::Instance>> ListInstances(api::WiaasClient& client,
                                                          const std::string& resource_id,
                                                          const std::string& resource_group) {
  rest::Request request = rest::GetRequest(client.RcEndpoint + "/v2/resource_instances");
  request.Set("Accept-Language", "en-US")
      .Query("resource_id", resource_id)
      .Query("resource_group_id", resource_group)
      .Query("type", "service_instance");
  std::vector<models::Instance> collected;
  // Each page by its URL with the query names in order, so that a page
  // reached again by another spelling is still known.
  std::set<std::string> read;
  // Gives "?b=2&a=1" and "?a=1&b=2" the same key by parsing the query and encoding it again. A URL
  // that cannot be parsed is compared as it is written.
  const auto page_key = [](std::string_view url) {
    base::Result<::platform::http::Url> parsed = ::platform::http::ParseUrl(url);
    if (!parsed.ok()) return std::string(url);
    parsed.value().raw_query =
        ::platform::http::EncodeQuery(::platform::http::ParseQuery(parsed.value().raw_query));
    return parsed.value().String();
  };
  // The first page is recorded as well, so a listing that leads back to its start is noticed.
  if (auto first = request.Build(); first.ok()) read.insert(page_key(first.value().url.String()));
  for (;;) {
    // A fresh record per page: a page without "resources" adds nothing.
    models::InstancesResponse page;
    auto got = api::IamCall(client, request, rest::Into::Json([&page](const base::json::Value& v) {
                              return models::FromJson(v, page);
                            }));
    if (!got.ok()) {
      // The response can be absent, and the trace line then ends without a status.
      ActiveTraceLogger().Println(
          {"Instances request failed: " + (got.response ? got.response->Status() : std::string())});
      return got.error;
    }
    // The loop runs over the copy that value_or returns, so its instances can be moved out while
    // page stays whole for the checks of NextURL below.
    for (models::Instance& instance : page.Resources.value_or(models::Instances{})) {
      // The service name in the CRN is compared too, so an entry of another service is dropped
      // even if the query let it through.
      if (instance.Crn.ServiceName == kServiceName) collected.push_back(std::move(instance));
    }
    if (page.NextURL.empty()) return collected;
    // The next page is a path on the same host: the token goes nowhere else.
    if (!page.NextURL.starts_with("/")) {
      return base::Error::New("Instances request failed: the next page \"" + page.NextURL +
                              "\" is not a path of the resource controller");
    }
    // A controller whose pages lead back to one already read would be read
    // without end, and so would one with ever more pages.
    if (!read.insert(page_key(client.RcEndpoint + page.NextURL)).second) {
      return base::Error::New("Instances request failed: the next page \"" + page.NextURL +
                              "\" was already read in this listing");
    }
    // The set already counts the page about to be fetched: the 1000th key passes, and the 1001st
    // fails the listing before its request is sent.
    if (read.size() > kMaxListingPages) {
      return base::Error::New("Instances request failed: the listing has more than " +
                              std::to_string(kMaxListingPages) + " pages");
    }
    // NextURL is used as it comes, query included; the filters and the language header of the
    // first request are not added again.
    request = rest::GetRequest(client.RcEndpoint + page.NextURL);
  }
}

// The cloud instances of the customer account `tenant` in `region`, reached
// with the account-level CRN of `own`, the user's first instance there.
base::Result<std::vector<ResourceInstance>> CustomerInstances(
    sdk::plugin::PluginContext& context, sdk::skyrel::terminal::UI& ui, const std::string& tenant,
    const std::string& region, const std::vector<ResourceInstance>& own) {
  ui.Say("\nService access request for customer account %v...", {WarningColor(tenant)});
  if (own.empty()) {
    return base::Error::New("No service instance of your own in region " + region +
                            " to reach customer account " + tenant + " through");
  }
  // This CRN serves twice: without its instance part it accompanies the request, and with that
  // part replaced it becomes the CRN of each instance found.
  const CRN& template_crn = own.front().CRN;
  CRN account_crn = template_crn;
  account_crn.ServiceInstance.clear();

  const client::WexorIaas service = NewServiceClient(context);
  client::w_cloud_tenants::WcloudTenantsGetParams params;
  params.SetTenantID(tenant);
  params.SetTimeout(std::chrono::seconds(30));
  // The token is fetched whenever the request is authorized, not once beforehand. The context is
  // captured by reference, which holds because the authorizer is used only by the call below; the
  // CRN text is the closure's own.
  const client::AuthorizerFunc authorizer([&context, crn = account_crn.String()](
                                              client::ClientRequest& request,
                                              const models::FormatRegistry*) -> base::Error {
    if (base::Error e = request.SetHeaderParam("Authorization", {"Bearer " + GetToken(context)})) {
      return e;
    }
    return request.SetHeaderParam("CRN", {crn});
  });
  auto got = service.WCloudTenants->WcloudTenantsGet(&params, &authorizer);
  if (!got.ok()) {
    // The user sees which account failed, and the same error is also returned to the caller.
    ui.Say("Unable to get customer account %v cloud instance or does not exist: \n%v",
           {WarningColor(tenant), CrashedColor(got.error().Text())});
    return got.error();
  }
  std::vector<ResourceInstance> found;
  models::RecordList<models::CloudInstanceReference> references;
  // The result, its payload and the list can each be absent. The references then stay empty, and
  // the caller gets an empty list without an error.
  if (got.value() && got.value()->Payload && got.value()->Payload->CloudInstances) {
    references = *got.value()->Payload->CloudInstances;
  }
  for (const auto& entry : references) {
    // Empty entries are skipped. The region must be equal here, unlike the user's own instances,
    // for which GetResourceInstances accepts a region id that merely contains the name.
    if (!entry || entry->Region.value_or("") != region) continue;
    const std::string name = entry->Name.value_or("");
    ui.Say("Found customer service instance %v\n", {WarningColor(name)});
    // All parts but the instance come from the user's own CRN; the name of the cloud instance
    // takes the place of the instance part.
    CRN crn = template_crn;
    crn.ServiceInstance = name;
    found.push_back({crn, ""});
  }
  return found;
}

}  // namespace

// The pointer only selects the overload and is not read. The descriptor is built on the first call
// and lives until the program ends, so the returned reference stays valid.
const models::Descriptor& Describe(const ResourceInstance*) {
  using R = ResourceInstance;
  static const models::Descriptor d{
      "ResourceInstance",
      {
          models::Always<&R::CRN>("CRN"),
          models::Always<&R::Name>("Name"),
      },
  };
  return d;
}

base::Result<CatalogService> GetServiceID(api::WiaasClient& client, const std::string& name) {
  base::json::Value reply;
  rest::Request request = rest::GetRequest(client.CatalogEndpoint);
  // The query only narrows the reply; the entry itself is chosen below by an exact comparison with
  // its name or id.
  request.Query("include", "*").Query("q", name).Set("Accept-Language", "en-US");
  auto got = api::IamCall(client, request, rest::Into::Json(reply));
  if (!got.ok()) return got.error;
  // Entries of another shape match nothing.
  if (const base::json::Value* resources = reply.Find("resources");
      resources != nullptr && resources->is_array()) {
    for (const base::json::Value& entry : resources->items()) {
      if (!entry.is_object()) continue;
      CatalogService service{TextOf(entry, "name"), TextOf(entry, "id")};
      if (service.Name == name || service.ID == name) return service;
    }
  }
  // Also reached when the reply has no "resources" or when it is not an array.
  return base::Error::New("Cannot find service " + name);
}

base::Result<std::vector<ResourceInstance>> GetResourceInstances(
    sdk::plugin::PluginContext& context, sdk::skyrel::terminal::UI& ui) {
  api::WiaasClient client = api::NewWiaasClient(context);
  base::Result<CatalogService> service = GetServiceID(client, client.WiaasServiceName);
  if (!service.ok()) {
    ActiveTraceLogger().Println({"Failed to get service ID for:" + client.WiaasServiceName});
    return service.error();
  }
  // The user's own instances are listed even when a customer account is asked for, since
  // CustomerInstances needs one of them to reach it.
  base::Result<std::vector<models::Instance>> instances =
      ListInstances(client, service.value().ID, context.CurrentResourceGroup().GUID);
  if (!instances.ok()) return instances.error();

  const std::string region = GetRegion(context);
  std::vector<ResourceInstance> listed;
  for (const models::Instance& instance : instances.value()) {
    // The targeted region "us-south" also accepts a region id such as "us-south-1". An empty
    // region is contained in every id and so keeps all instances.
    if (instance.RegionID.find(region) != std::string::npos) {
      listed.push_back({instance.Crn, instance.Name});
    }
  }
  const std::string tenant = context.Host().environment->Get("CUST_ACCT_ID");
  // A variable that is set but empty counts as not set, and the user's own instances are returned.
  if (!tenant.empty()) return CustomerInstances(context, ui, tenant, region, listed);
  return listed;
}

}  // namespace plugin::utils
