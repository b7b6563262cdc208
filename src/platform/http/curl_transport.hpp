#pragma once

#include <cstddef>
#include <memory>

#include "platform/environment.hpp"
#include "platform/http/round_trip.hpp"

namespace platform::http {

struct CurlLibrary;

struct TransportOptions {
  // Accept any server certificate. Only the service client whose host
  // configuration turns certificate checks off sets it.
  bool skip_tls_verification = false;
  // The largest reply body taken, announced or not; a larger one fails the
  // exchange ("reply body larger than 256 MiB") as soon as it is seen.
  size_t max_body_bytes = size_t{256} << 20;
};

// The most room a reply's body is given before its bytes come: a body
// announced up to this long is read into room for all of it, taken at once;
// a longer one is given this much, then more as its bytes come.
inline constexpr size_t kBodyFirstRoom = size_t{64} << 20;

// The real transport, over libcurl. It sends exactly the request line and
// the header lines of WireHeaders and the body; proxies come from
// `environment` (which outlives the transport) as it is at each request
// (ProxyFor). One connection is kept and reused.
std::shared_ptr<RoundTripper> NewCurlTransport(const Environment& environment,
                                               TransportOptions options = {});
// The same over the entry points `library` in place of the loaded library:
// tests wrap them to see what each exchange asks of libcurl.
std::shared_ptr<RoundTripper> NewCurlTransport(const Environment& environment,
                                               TransportOptions options,
                                               const CurlLibrary& library);

}  // namespace platform::http
