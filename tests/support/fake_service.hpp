#pragma once

// A fake of the virtual server service on 127.0.0.1: it answers scripted
// replies by method and request target and records every request it gets.
// A request that nothing was scripted for, and a scripted reply that no
// request used, are reported (by default as test failures).

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testing_support {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

// One request as the service received it.
struct ServiceRequest {
  std::string method;
  std::string target;   // the raw path and query, as sent
  HeaderLines headers;  // sorted by name, ignoring case
  std::string body;

  // The first value of the header, its name compared ignoring case; empty
  // when the request has none.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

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

  using Reporter = std::function<void(const std::string& problem)>;
  using Responder = std::function<ServiceReply(const ServiceRequest&)>;
  using Logger = std::function<void(const ServiceRequest&, const ServiceReply&)>;

  // Listens on 127.0.0.1 at `port` (0 for an ephemeral one), waiting up to
  // `wait_for_port` while another listener holds it. Problems go to
  // `report`; by default each one fails the running test. A connection is
  // closed after `requests_per_connection` requests.
  explicit FakeService(int port = 0, Reporter report = {}, size_t requests_per_connection = 1,
                       std::chrono::milliseconds wait_for_port = std::chrono::seconds(60));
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
  // Called for every request with the reply it got, on the serving thread.
  void SetLogger(Logger log);

  bool listening() const { return port_ > 0; }
  int port() const { return port_; }
  // "127.0.0.1:<port>"
  std::string host() const;

  // Every request so far, in the order received.
  std::vector<ServiceRequest> requests() const;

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

  Reporter report_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<Script> scripts_;
  std::vector<Route> routes_;
  std::vector<ServiceRequest> requests_;
  std::vector<ServiceRequest> unexpected_;
  Logger log_;
};

// Whether `path` matches `pattern` segment by segment, "*" matching any one.
bool PathMatches(std::string_view pattern, std::string_view path);

// Replies with a JSON body.
ServiceReply JsonReply(int status, std::string body);

}  // namespace testing_support
