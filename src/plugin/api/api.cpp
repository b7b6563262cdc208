/*
 * Builds a REST client from the plugin context and sends requests with it, renewing the identity
 * token when a reply says 401. NewWiaasClient fills in the transport, the token headers and the
 * service addresses. IamCall goes back to the same context through Pc for a new token, so the
 * context must outlive the client.
 */
#include "plugin/api/api.hpp"

#include "build_settings.hpp"
#include "plugin/utils/service.hpp"
#include "sdk/skyrel/trace/transport.hpp"

namespace plugin::api {
namespace {

platform::http::Header IdentityHeaders(const std::string& token) {
  platform::http::Header header;
  header.Set("Authorization", token);
  header.Set("X-Auth-User-Token", token);
  return header;
}

}  // namespace

bool IsPlatformTestEndpoint(std::string_view api_endpoint) {
  return api_endpoint.find("test") != std::string_view::npos ||
         api_endpoint.find("stage1") != std::string_view::npos;
}

WiaasClient NewWiaasClient(sdk::plugin::PluginContext& context) {
  const bool test = IsPlatformTestEndpoint(context.APIEndpoint());
  WiaasClient c;
  c.Client.HTTPClient = platform::http::Client{
      sdk::skyrel::trace::NewTraceLoggingTransport(context.Host().transports({})),
      sdk::plugin::HTTPClientTimeout(context)};
  c.Client.DefaultHeader = IdentityHeaders(context.IAMToken());
  c.Pc = &context;
  c.WiaasEndpoint = utils::GetEndpoint(context);
  c.RcEndpoint = std::string("https://") +
                 (test ? WEXOR_TEST_RESOURCE_CONTROLLER_HOST : WEXOR_RESOURCE_CONTROLLER_HOST);
  c.CatalogEndpoint = std::string("https://") +
                      (test ? WEXOR_TEST_GLOBAL_CATALOG_HOST : WEXOR_GLOBAL_CATALOG_HOST) +
                      "/api/v1";
  c.WiaasServiceName = std::string(utils::kServiceName);
  return c;
}

sdk::common::rest::Reply IamCall(WiaasClient& client, sdk::common::rest::Request& request,
                                 std::optional<sdk::common::rest::Into> result) {
  sdk::common::rest::Reply sent = client.Client.Do(request, result);
  // Success, a failure without a response and any status but 401 return at once, without a
  // refresh.
  if (sent.ok() || !sent.response || sent.response->status_code != 401) return sent;
  base::Result<std::string> token = client.Pc->RefreshIAMToken();
  // When the refresh fails, its error replaces the 401 reply and the headers keep the old token.
  if (!token.ok()) return {.error = token.error()};
  // The new headers stay in the client, so later calls start with the new token.
  client.Client.DefaultHeader = IdentityHeaders(token.value());
  return client.Client.Do(request, result);
}

}  // namespace plugin::api
