#include "platform/http/round_trip.hpp"

#include <algorithm>

#include "platform/http/curl_transport.hpp"

namespace platform::http {
namespace {

std::shared_ptr<RoundTripper>& Installed() {
  static std::shared_ptr<RoundTripper> installed;
  return installed;
}

}  // namespace

std::shared_ptr<RoundTripper> SharedDefaultTransport() {
  if (const auto& t = Installed()) return t;
  static const std::shared_ptr<RoundTripper> real = NewCurlTransport({});
  return real;
}

RoundTripper& DefaultTransport() { return *SharedDefaultTransport(); }

void SetDefaultTransport(std::shared_ptr<RoundTripper> transport) {
  Installed() = std::move(transport);
}

base::Result<Response> Client::Do(Request request) const {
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
  return transport ? transport->RoundTrip(request) : DefaultTransport().RoundTrip(request);
}

}  // namespace platform::http
