/*
 * Turns the plugin context into what a request to the service needs: host, schemes, HTTP client,
 * token and targeted instance. NewServiceClient joins the first three into an API client, while
 * BearerTokenAndCRN yields an authoriser that adds the last two as headers. GetEndpoint and
 * GetSchemes both test WCLOUD_LOCAL, so that the local host goes with plain http. Nothing is
 * cached here: each call asks the context again.
 */
#include "plugin/utils/service.hpp"

#include "build_settings.hpp"
#include "sdk/plugin/plugin_config.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "sdk/skyrel/trace/transport.hpp"

namespace plugin::utils {
namespace {

// Only emptiness is tested, so any non-empty value, even "false", selects the local endpoint.
bool IsLocal(const PluginContext& context) {
  return !context.Host().environment->Get("WCLOUD_LOCAL").empty();
}

}  // namespace

bool IsTestEndpoint(std::string_view api_endpoint) {
  // Matches anywhere in the text and by exact case: "latest" counts, "TEST" does not.
  return api_endpoint.find("stage") != std::string_view::npos ||
         api_endpoint.find("test") != std::string_view::npos;
}

std::string GetEndpoint(PluginContext& context) {
  if (IsLocal(context)) return std::string(kLocalEndpoint);
  const char* domain =
      IsTestEndpoint(context.APIEndpoint()) ? WEXOR_TEST_CLOUD_DOMAIN : WEXOR_CLOUD_DOMAIN;
  return GetRegion(context) + "." + std::string(kServiceName) + "." + domain;
}

std::vector<std::string> GetSchemes(PluginContext& context) {
  static const std::vector<std::string> https = {"https"};
  if (IsLocal(context)) return {"http"};
  return https;
}

std::shared_ptr<platform::http::Client> NewHTTPClient(PluginContext& context) {
  std::shared_ptr<platform::http::RoundTripper> transport =
      context.Host().transports({.skip_tls_verification = context.IsSSLDisabled()});
  auto client = std::make_shared<platform::http::Client>();
  client->transport = sdk::skyrel::trace::NewTraceLoggingTransport(std::move(transport));
  client->timeout = sdk::plugin::HTTPClientTimeout(context);
  return client;
}

std::string GetRegion(PluginContext& context) { return context.CurrentRegion().Name; }

std::string GetTenant(PluginContext& context) { return context.CurrentAccount().GUID; }

std::string GetToken(PluginContext& context) {
  std::string token = context.IAMToken();
  // BearerTokenAndCRN puts its own "Bearer " in front, so a prefix left here would be sent twice.
  // "Bearer abc" gives "abc"; "bearer abc" stays as it is.
  if (token.starts_with("Bearer ")) token.erase(0, 7);
  return token;
}

base::Result<crn::CRN> getCRN(PluginContext& context) {
  base::Result<std::string> text = context.PluginConfig().GetString(std::string(kServiceCRNKey));
  if (!text.ok()) return text.error();
  // Caught ahead of the parser, so that an untargeted instance gets its own message.
  if (text.value().empty()) return base::Error::New("Unable to get CRN - it is empty");
  return crn::Parse(text.value());
}

std::string GetInstanceID(PluginContext& context) {
  base::Result<crn::CRN> crn = getCRN(context);
  if (!crn.ok()) {
    // The error goes to the trace only; callers have to test for the empty text.
    sdk::skyrel::trace::ActiveTraceLogger().Println(
        {"Unable to get InstanceID:" + crn.error().Text()});
    return {};
  }
  return crn.value().ServiceInstance;
}

client::AuthorizerFunc BearerTokenAndCRN(PluginContext& context) {
  // The context is captured by reference and must outlive the authoriser. Token and CRN are
  // fetched on each call, so a target changed after the client was built still takes effect.
  return client::AuthorizerFunc([&context](client::ClientRequest& request,
                                           const models::FormatRegistry*) -> base::Error {
    if (base::Error e = request.SetHeaderParam("Authorization", {"Bearer " + GetToken(context)})) {
      return e;
    }
    base::Result<crn::CRN> crn = getCRN(context);
    if (!crn.ok()) return crn.error();
    const std::string text = crn.value().String();
    sdk::skyrel::trace::ActiveTraceLogger().Println({"Instance CRN:" + text});
    return request.SetHeaderParam("CRN", {text});
  });
}

client::WexorIaas NewServiceClient(PluginContext& context) {
  auto transport = std::make_shared<client::Runtime>(GetEndpoint(context), "/", GetSchemes(context),
                                                     NewHTTPClient(context));
  return client::New(std::move(transport));
}

}  // namespace plugin::utils
