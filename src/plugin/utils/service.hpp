#pragma once

// How a command reaches the service: the service host and scheme for the
// targeted region, the HTTP client, the login token and the targeted
// service instance.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "client/runtime.hpp"
#include "client/wexor_iaas.hpp"
#include "crn/crn.hpp"
#include "platform/http/round_trip.hpp"
#include "sdk/plugin/plugin_context.hpp"

namespace plugin::utils {

using sdk::plugin::PluginContext;

// The name of the service in its hosts and in the account's catalogue.
inline constexpr std::string_view kServiceName = "wexor-iaas";
// The plugin's store key of the targeted service instance's CRN.
inline constexpr std::string_view kServiceCRNKey = "ServiceCRN";
// The local development endpoint, used when WCLOUD_LOCAL is set.
inline constexpr std::string_view kLocalEndpoint = "localhost:8080";

// An API endpoint that contains "stage" or "test" belongs to the test cloud.
bool IsTestEndpoint(std::string_view api_endpoint);

// The service host, without scheme or path: the local development endpoint
// when WCLOUD_LOCAL is set in the context's environment, else the region,
// the service name and the production or test cloud domain joined by dots.
std::string GetEndpoint(PluginContext& context);
// {"http"} when WCLOUD_LOCAL is set in the context's environment, else
// {"https"}.
std::vector<std::string> GetSchemes(PluginContext& context);
// A new client: proxies from the environment, certificates checked unless
// the host turns that off, every exchange traced, the host's HTTP timeout
// (60 seconds when unset) for the whole exchange.
std::shared_ptr<platform::http::Client> NewHTTPClient(PluginContext& context);

std::string GetRegion(PluginContext& context);
std::string GetTenant(PluginContext& context);
// The IAM token without one leading "Bearer ".
std::string GetToken(PluginContext& context);

// The targeted service instance: the store's error, "Unable to get CRN - it
// is empty", or the parser's error. With an error the CRN holds only "crn"
// and "v1".
base::Result<crn::CRN> getCRN(PluginContext& context);
// The targeted CRN's service-instance segment; on an error a trace line and
// the empty text.
std::string GetInstanceID(PluginContext& context);

// The request authoriser of the service's requests: "Authorization" with
// "Bearer " and the token, then "CRN" with the targeted CRN in its canonical
// text, read when the request is built. Without a target it fails the
// request with getCRN's error, and nothing is sent.
client::AuthorizerFunc BearerTokenAndCRN(PluginContext& context);

// A new API client of the service as every command builds it: over the
// service host, base path "/", the schemes and a new HTTP client.
client::WexorIaas NewServiceClient(PluginContext& context);

}  // namespace plugin::utils
