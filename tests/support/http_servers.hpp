#pragma once

// The loopback HTTP server of the tests: it reads each request byte for
// byte into one record and answers with the bytes its responder makes. The
// fake service is built on it.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host.hpp"
#include "platform/http/curl_transport.hpp"

namespace testing_support {

// libcurl without proxies, as the process's own transport is but for its
// environment: for the servers below.
std::shared_ptr<platform::http::RoundTripper> LoopbackTransport(
    platform::http::TransportOptions options = {});
// Transports for a host, each a new LoopbackTransport with the options asked.
platform::TransportFactory LoopbackTransports();

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

// One request as a loopback server received it.
struct ServiceRequest {
  std::string method;
  std::string target;   // as sent: "/a%2Fb?x=1", or a proxy's "http://host/x"
  HeaderLines headers;  // in the order and spelling received, values trimmed
  std::string body;
  std::string raw;  // every byte of it, head and body

  // The first value of the header `name`, compared ignoring case as HTTP
  // header names are; empty when the request has none.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

// A TCP server on 127.0.0.1 that reads HTTP/1.1 requests (head and a
// Content-Length body) and answers each with the bytes `respond` returns,
// one thread per connection, until it is destroyed. A responder that
// returns nothing leaves the request unanswered until the server stops: a
// server that does not answer. It also serves as a fake proxy, which
// answers absolute-form requests itself.
class RawHttpServer {
 public:
  using Responder = std::function<std::string(const ServiceRequest& request)>;
  using Reporter = std::function<void(const std::string& problem)>;
  // kClose ends the connection once a reply is sent, so a reply cut short
  // is all the client ever gets.
  enum class AfterReply { kKeepOpen, kClose };

  // Listens at `port`, 0 for an ephemeral one. Test runs of other checkouts
  // may hold a fixed port for a while: it is waited for, up to
  // `wait_for_port`. A server that cannot listen tells `report`, by default
  // failing the running test.
  explicit RawHttpServer(Responder respond, int port = 0,
                         AfterReply after_reply = AfterReply::kKeepOpen, Reporter report = {},
                         std::chrono::milliseconds wait_for_port = std::chrono::minutes(1));
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  bool listening() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "/") const;
  // Every request received so far, in the order received.
  std::vector<ServiceRequest> requests() const;
  // The connections accepted so far: a client that keeps its connection
  // makes one for all its requests.
  size_t accepted() const { return accepted_; }

  // A reply with the status line, the header lines and a Content-Length body.
  static std::string Reply(std::string_view status_line, std::string_view body,
                           std::string_view header_lines = "");

 private:
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void Serve();
  void ServeConnection(int fd);

  Responder respond_;
  AfterReply after_reply_;
  int listener_ = -1;
  int port_ = 0;
  int stop_;  // an event file, signalled when the server is destroyed
  mutable std::mutex mu_;
  std::vector<ServiceRequest> requests_;
  std::vector<Connection> connections_;  // the serving thread's alone
  std::atomic<size_t> accepted_{0};
  std::thread thread_;
};

// Sends `bytes` to 127.0.0.1:`port`, ends the sending side, and gives what
// the server sends until it closes the connection, or until a minute passes
// without a byte.
std::string ExchangeBytes(int port, std::string_view bytes);

}  // namespace testing_support
