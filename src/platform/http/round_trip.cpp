#include "platform/http/round_trip.hpp"

#include "platform/host.hpp"

namespace platform::http {

std::shared_ptr<RoundTripper> SharedDefaultTransport() { return CurrentHost().transports({}); }

base::Result<Response> Client::Do(Request request) const {
  if (timeout) {
    const Clock::time_point limit = Clock::now() + *timeout;
    if (!request.deadline || limit < *request.deadline) request.deadline = limit;
  }
  return (transport ? transport : SharedDefaultTransport())->RoundTrip(request);
}

}  // namespace platform::http
