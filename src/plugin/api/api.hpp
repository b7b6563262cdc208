#pragma once

// The account-level REST client: the platform's resource controller and
// global catalog, reached with the host's identity token.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/http/message.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/plugin/plugin_context.hpp"

namespace plugin::api {

// An API endpoint that contains "test" or "stage1" lists the account from
// the test cloud's platform services.
bool IsPlatformTestEndpoint(std::string_view api_endpoint);

struct WiaasClient {
  // Its default headers carry the identity token.
  sdk::common::rest::Client Client;
  // For the token refresh.
  sdk::plugin::PluginContext* Pc = nullptr;
  // The service host, as the commands compute it.
  std::string WiaasEndpoint;
  // "https://" and the resource controller's host.
  std::string RcEndpoint;
  // "https://", the global catalog's host and "/api/v1".
  std::string CatalogEndpoint;
  std::string WiaasServiceName;
};

// A client that traces every exchange, holds each to the host's HTTP timeout
// (HTTPClientTimeout) and sends "Authorization" and "X-Auth-User-Token" with
// the identity token as stored.
WiaasClient NewWiaasClient(sdk::plugin::PluginContext& context);

// Sends the request; a 2xx reply's JSON goes to `result`. A 401 on the first
// attempt refreshes the identity token once, puts the new one in both
// headers and sends the request again. The reply of the last attempt comes
// back with its error, as the REST client gives them.
sdk::common::rest::Reply IamCall(WiaasClient& client, sdk::common::rest::Request& request,
                                 std::optional<sdk::common::rest::Into> result);

}  // namespace plugin::api
