#pragma once

// A fake of the virtual server service on 127.0.0.1: it answers scripted
// replies by method and request target and records every request it gets.
// A request that nothing was scripted for, and a scripted reply that no
// request used, are reported (by default as test failures).

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/http_servers.hpp"

namespace testing_support {

struct ServiceReply {
  int status = 200;
  std::string body;
  // "Content-Type: application/json" is added to a reply with a body unless
  // these name another.
  HeaderLines headers;
};

class FakeService {
 public:
  // The port of the plugin's local mode.
  static constexpr int kLocalPort = 8080;

  using Reporter = RawHttpServer::Reporter;
  using AfterReply = RawHttpServer::AfterReply;
  using Responder = std::function<ServiceReply(const ServiceRequest&)>;
  using Logger = std::function<void(const ServiceRequest&, const ServiceReply&)>;

  // Listens on 127.0.0.1 at `port` (0 for an ephemeral one), waiting up to
  // `wait_for_port` while another listener holds it. Problems go to
  // `report`; by default each one fails the running test. Each connection is
  // closed after its first reply, unless `after_reply` keeps it open for more.
  explicit FakeService(int port = 0, Reporter report = {},
                       AfterReply after_reply = AfterReply::kClose,
                       std::chrono::milliseconds wait_for_port = std::chrono::minutes(1));
  // Stops, then reports what Verify reports.
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // Answers the next request for `method` and `target` with `reply`, once.
  // Replies scripted for one method and target are used in the order given.
  FakeService& Expect(std::string method, std::string target, ServiceReply reply);
  // Answers every request for `method` whose path matches `pattern` (the
  // query is not compared; a "*" segment matches any one segment) with what
  // `respond` returns, for as long as the service runs. Scripted replies
  // are looked up first.
  FakeService& Serve(std::string method, std::string pattern, Responder respond);
  // Answers every request that no scripted reply or route answers with
  // `reply`, for as long as the service runs: a stand-in whose every answer
  // is the same. It replaces the reply given before; until one is given,
  // such a request is unexpected.
  FakeService& ServeAny(ServiceReply reply);
  // Called for every request with the reply it got, on the serving thread.
  void SetLogger(Logger log);

  bool listening() const { return server_->listening(); }
  int port() const { return server_->port(); }
  // "127.0.0.1:<port>"
  std::string host() const;
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "/") const { return server_->Url(path); }

  // Every request so far, in the order received.
  std::vector<ServiceRequest> requests() const;
  // The latest request, or an empty record before the first.
  ServiceRequest last() const;

  // Reports every request that nothing answered and every scripted reply
  // left unused, and forgets them.
  void Verify();

  // The status and body of the reply to a request that nothing answers.
  static constexpr int kUnexpectedStatus = 599;

 private:
  struct Script {
    std::string method;
    std::string target;
    ServiceReply reply;
    bool used = false;
  };
  struct Route {
    std::string method;
    std::string pattern;
    Responder respond;
  };

  ServiceReply Answer(const ServiceRequest& request);
  // The reply's bytes, as an HTTP/1.1 server sends them.
  std::string Bytes(const ServiceRequest& request, const ServiceReply& reply) const;

  Reporter report_;
  AfterReply after_reply_;
  mutable std::mutex mu_;
  std::vector<Script> scripts_;
  std::vector<Route> routes_;
  std::optional<ServiceReply> any_;
  std::vector<ServiceRequest> unexpected_;
  Logger log_;
  std::unique_ptr<RawHttpServer> server_;  // made last and stopped first
};

// Whether `path` matches `pattern` segment by segment, "*" matching any one.
bool PathMatches(std::string_view pattern, std::string_view path);

// Replies with a JSON body.
ServiceReply JsonReply(int status, std::string body);

}  // namespace testing_support
