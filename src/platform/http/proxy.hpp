#pragma once

#include <string>

#include "platform/environment.hpp"
#include "platform/http/url.hpp"

namespace platform::http {

// The proxy URL for a request to `url`, from `environment` as read now:
// HTTPS_PROXY or https_proxy for https, HTTP_PROXY or http_proxy for http,
// unless NO_PROXY or no_proxy names the host. Loopback hosts are never
// proxied. The empty text means a direct connection.
std::string ProxyFor(const Url& url, const Environment& environment);

}  // namespace platform::http
