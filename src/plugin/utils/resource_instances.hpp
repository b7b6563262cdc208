#pragma once

// The account's service instances of the service in the targeted region, as
// the platform lists them, or the cloud instances of a customer account when
// CUST_ACCT_ID names one.

#include <cstddef>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "crn/crn.hpp"
#include "models/record.hpp"
#include "plugin/api/api.hpp"
#include "sdk/plugin/plugin_context.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::utils {

// One service instance; in JSON {"CRN": its text, "Name": ...}.
struct ResourceInstance {
  crn::CRN CRN;
  // Empty for a customer account's cloud instance.
  std::string Name;
};
const models::Descriptor& Describe(const ResourceInstance*);

// A service's entry in the global catalog.
struct CatalogService {
  std::string Name;
  std::string ID;
};

// The first catalog entry whose name or id is `name`; "Cannot find service "
// and the name when there is none.
base::Result<CatalogService> GetServiceID(api::WiaasClient& client, const std::string& name);

// The most pages of the resource controller's listing that one listing
// reads; a listing with more is a failure.
inline constexpr size_t kMaxListingPages = 1000;

// The resource instances of the service in the targeted resource group, from
// every page of the listing, whose region contains the targeted region's
// name; with CUST_ACCT_ID set, that customer account's cloud instances of
// the region instead, with the customer-account messages on `ui`. With an
// error the list is empty. A next page that this listing has already read,
// or more than kMaxListingPages pages, fail it.
base::Result<std::vector<ResourceInstance>> GetResourceInstances(
    sdk::plugin::PluginContext& context, sdk::skyrel::terminal::UI& ui);

}  // namespace plugin::utils
