#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/http/message.hpp"
#include "platform/http/round_trip.hpp"

namespace testing_support {

// A request as NewRequest makes it; one it refuses fails the test.
platform::http::Request MakeRequest(std::string_view method, std::string_view url,
                                    std::string body = {});

// A transport in memory: a list of stubs, each answering one request by
// method and URL. A request that no stub answers fails the test; so does a
// stub that was never used, when the fake is destroyed.
class FakeRoundTrip : public platform::http::RoundTripper {
 public:
  using Exchange =
      std::function<base::Result<platform::http::Response>(const platform::http::Request&)>;

  ~FakeRoundTrip() override;

  // Answers the next request for `method` and `url` (its whole text, query
  // included) with `reply`, once.
  FakeRoundTrip& On(std::string method, std::string url, platform::http::Response reply);
  // Fails the next such request with `error`, once.
  FakeRoundTrip& Fail(std::string method, std::string url, base::Error error);
  // Ends the next such request with what `exchange` makes of it, once: a
  // stub that acts while the request is on its way (cancels it, takes time).
  FakeRoundTrip& On(std::string method, std::string url, Exchange exchange);

  base::Result<platform::http::Response> RoundTrip(const platform::http::Request& request) override;

  // Every request received, in order.
  const std::vector<platform::http::Request>& requests() const { return requests_; }

  // A reply with a status, a body and optional header lines.
  static platform::http::Response Reply(int status, std::string body = {},
                                        platform::http::Header header = {});

 private:
  struct Stub {
    std::string method;
    std::string url;
    base::Result<platform::http::Response> result;
    Exchange exchange;  // when set, makes the result
    bool used = false;
  };
  std::vector<Stub> stubs_;
  std::vector<platform::http::Request> requests_;
};

// Transports for a host that are all `transport`, whatever the options.
platform::TransportFactory AllTransports(std::shared_ptr<platform::http::RoundTripper> transport);

}  // namespace testing_support
