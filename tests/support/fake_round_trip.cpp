/*
 * Plays the network for an HTTP client from a list of one-use stubs. On and Fail append to the
 * list, and RoundTrip records the request, then takes the first unused stub with the same method
 * and URL text. Two stubs for one GET thus answer its first and second request in that order.
 * Mismatches surface at both ends: an unmatched request fails the test at once, a leftover stub
 * when the fake is destroyed.
 */
#include "support/fake_round_trip.hpp"

#include <gtest/gtest.h>

namespace testing_support {

platform::http::Request MakeRequest(std::string_view method, std::string_view url,
                                    std::string body) {
  auto r = platform::http::NewRequest(method, url, std::move(body));
  EXPECT_TRUE(r.ok()) << r.error().Text();
  return r.value();
}

FakeRoundTrip::~FakeRoundTrip() {
  for (const Stub& s : stubs_) {
    if (!s.used) ADD_FAILURE() << "no request for the stub " << s.method << " " << s.url;
  }
}

FakeRoundTrip& FakeRoundTrip::On(std::string method, std::string url,
                                 platform::http::Response reply) {
  stubs_.push_back({std::move(method), std::move(url), std::move(reply), {}});
  return *this;
}

FakeRoundTrip& FakeRoundTrip::Fail(std::string method, std::string url, base::Error error) {
  stubs_.push_back({std::move(method), std::move(url), std::move(error), {}});
  return *this;
}

FakeRoundTrip& FakeRoundTrip::On(std::string method, std::string url, Exchange exchange) {
  // The empty Response only fills the result's place; RoundTrip ignores it when exchange is set.
  stubs_.push_back(
      {std::move(method), std::move(url), platform::http::Response{}, std::move(exchange)});
  return *this;
}

base::Result<platform::http::Response> FakeRoundTrip::RoundTrip(
    const platform::http::Request& request) {
  requests_.push_back(request);
  const std::string url = request.url.String();
  for (Stub& s : stubs_) {
    if (!s.used && s.method == request.method && s.url == url) {
      s.used = true;
      return s.exchange ? s.exchange(request) : s.result;
    }
  }
  // The caller gets an error as well, since ADD_FAILURE does not end the test.
  ADD_FAILURE() << "unexpected request " << request.method << " " << url;
  return base::Error::New("unexpected request " + request.method + " " + url);
}

platform::http::Response FakeRoundTrip::Reply(int status, std::string body,
                                              platform::http::Header header) {
  platform::http::Response r;
  r.status_code = status;
  r.reason = std::string(platform::http::StatusText(status));
  r.header = std::move(header);
  r.body = std::move(body);
  return r;
}

platform::TransportFactory AllTransports(std::shared_ptr<platform::http::RoundTripper> transport) {
  // Each call hands out the same shared transport, so the clients draw on one list of stubs.
  return [transport = std::move(transport)](const platform::http::TransportOptions&) {
    return transport;
  };
}

}  // namespace testing_support
