#pragma once

#include <memory>

#include "platform/http/round_trip.hpp"

namespace sdk::skyrel::trace {

// A round tripper that writes each request before it is sent and each reply
// when it arrives to ActiveTraceLogger, in wire form with credentials hidden.
// A multipart body is not shown. What the caller receives is exactly what
// the inner round tripper returned.
class TraceLoggingTransport : public platform::http::RoundTripper {
 public:
  // `rt` sends the requests; without one every request fails.
  explicit TraceLoggingTransport(std::shared_ptr<platform::http::RoundTripper> rt)
      : rt_(std::move(rt)) {}

  base::Result<platform::http::Response> RoundTrip(const platform::http::Request& request) override;

 private:
  std::shared_ptr<platform::http::RoundTripper> rt_;
};

std::shared_ptr<TraceLoggingTransport> NewTraceLoggingTransport(
    std::shared_ptr<platform::http::RoundTripper> rt);

}  // namespace sdk::skyrel::trace
