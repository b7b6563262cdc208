/*
 * Wires a handler's context, streams and client to in-memory fakes and a loopback service, so that
 * a handler made from the fixture reaches nothing else through them.
 */
#include "support/handler_fixture.hpp"

#include "support/fake_service_samples.hpp"
#include "support/http_servers.hpp"

namespace testing_support {

plugin::cli::Invocation Command(std::vector<std::string> args,
                                std::map<std::string, plugin::cli::FlagValue, std::less<>> flags) {
  return plugin::cli::Invocation("handler-under-test", std::move(args), std::move(flags));
}

HandlerFixture::HandlerFixture()
    : store(std::string(R"({"ServiceCRN": ")") + kSampleServiceCRN + "\"}"),
      ui(sdk::skyrel::terminal::NewUI(in, out, err)) {
  // The context keeps pointers to the fixture's own store and streams, so the fixture must stay at
  // one address while handlers use it.
  context.account = {"5a1e0c2d9b", "Sample Account", ""};
  context.region = {"", "us-south"};
  context.user_email = "user@example.com";
  context.iam_token = "Bearer test-token";
  context.logged_in = true;
  context.cloud_type = "public";
  context.plugin_config = &store.config();
  context.host.in = &in;
  context.host.out = &out;
  context.host.err = &err;
  context.host.transports = LoopbackTransports();
}

// Each call builds a new client over plain http, aimed at the fake service's host.
client::WexorIaas HandlerFixture::ServiceClient() const {
  return client::New(
      client::NewRuntime(service.host(), "/", {"http"},
                         std::make_shared<const platform::http::Client>(
                             platform::http::Client{LoopbackTransport(), std::nullopt})));
}

}  // namespace testing_support
