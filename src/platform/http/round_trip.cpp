#include "platform/http/round_trip.hpp"

#include <algorithm>

namespace platform::http {

base::Result<Response> Client::Do(Request request) const {
  if (!transport) {
    return TransportError::For(request, TransportError::Kind::kOther, "no HTTP transport");
  }
  if (timeout) {
    // A timeout longer than the clock can count from now sets no limit of
    // its own; one below zero has run out like zero.
    const Clock::time_point now = Clock::now();
    const auto countable =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    if (*timeout < countable) {
      const Clock::time_point limit = now + std::max(*timeout, std::chrono::milliseconds::zero());
      if (!request.deadline || limit < *request.deadline) request.deadline = limit;
    }
  }
  return transport->RoundTrip(request);
}

}  // namespace platform::http
