#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "base/error.hpp"
#include "platform/http/message.hpp"

namespace platform::http {

// Sends one request and receives its reply: the seam tests replace. A reply
// of any status is a success; the error is for exchanges that did not
// complete. Redirects are returned, never followed.
class RoundTripper {
 public:
  virtual ~RoundTripper() = default;
  virtual base::Result<Response> RoundTrip(const Request& request) = 0;
};

// An HTTP client: a transport and a limit for the whole exchange.
struct Client {
  std::shared_ptr<RoundTripper> transport;  // none: every request fails
  // None means no limit; zero or less means the time has already run out.
  std::optional<std::chrono::milliseconds> timeout;

  // Sends `request` under the earlier of its own deadline and the timeout,
  // counted from now. A timeout beyond what the clock can count leaves the
  // request's own deadline, or none.
  base::Result<Response> Do(Request request) const;
};

}  // namespace platform::http
