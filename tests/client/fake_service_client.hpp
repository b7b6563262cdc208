#pragma once

// The API client against the fake service on a loopback port: the client,
// replies as the service's gateway sends them, and the authoriser the plugin
// core gives.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "client/wexor_iaas.hpp"
#include "support/fake_service.hpp"

namespace client::testing {

// The transport of an aggregate as the program builds one, over libcurl:
// base path "/", scheme list "http".
inline std::shared_ptr<Runtime> LoopbackRuntime(std::string host) {
  return NewRuntime(std::move(host), "/", {"http"},
                    std::make_shared<const platform::http::Client>(platform::http::Client{
                        testing_support::LoopbackTransport(), std::nullopt}));
}

// Such an aggregate on the fake service.
inline WexorIaas ClientOf(const testing_support::FakeService& service) {
  return New(LoopbackRuntime(service.host()));
}

// A reply that names its Content-Type, an empty body's included.
inline testing_support::ServiceReply Typed(int status, std::string body = {},
                                           std::string content_type = "application/json") {
  return {status, std::move(body), {{"Content-Type", std::move(content_type)}}};
}

// A header line as it stands in the raw request, spelt as the client
// spells it: "\r\nAccept: application/json\r\n", "\r\nX-Empty:\r\n".
inline std::string HeaderLine(std::string_view name, std::string_view value) {
  return "\r\n" + std::string(name) + (value.empty() ? ":" : ": ") + std::string(value) + "\r\n";
}

// The authoriser the plugin core gives: a bearer token and the CRN.
inline const Authorizer& TestAuthorizer() {
  static const AuthorizerFunc auth(
      [](ClientRequest& r, const models::FormatRegistry*) -> base::Error {
        if (base::Error e = r.SetHeaderParam("Authorization", {"Bearer tok"})) return e;
        return r.SetHeaderParam("CRN", {"crn:v1:bluemix:public:wx:us-south:a/1::"});
      });
  return auth;
}

}  // namespace client::testing
