#include "platform/http/round_trip.hpp"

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
    const Clock::time_point limit = Clock::now() + *timeout;
    if (!request.deadline || limit < *request.deadline) request.deadline = limit;
  }
  return transport ? transport->RoundTrip(request) : DefaultTransport().RoundTrip(request);
}

}  // namespace platform::http
