#pragma once

// Servers for HTTP tests, all on 127.0.0.1 at ephemeral ports, each serving
// on a thread of its own until it is destroyed.

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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

// A cpp-httplib server. `routes` registers its handlers before it starts.
class LoopbackServer {
 public:
  enum class Scheme { kHttp, kHttps };

  explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes,
                          Scheme scheme = Scheme::kHttp);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "/") const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

// A TCP server that reads HTTP/1.1 requests byte for byte (head and a
// Content-Length body) and answers each with the bytes `respond` returns.
// A responder that returns nothing leaves the request unanswered until the
// server stops: a server that does not answer. It also serves as a fake
// proxy, which answers absolute-form requests itself.
class RawHttpServer {
 public:
  using Responder = std::function<std::string(const std::string& raw_request)>;
  // kClose ends the connection once a reply is sent, so a reply cut short
  // is all the client ever gets.
  enum class AfterReply { kKeepOpen, kClose };

  // Listens at `port`, 0 for an ephemeral one.
  explicit RawHttpServer(Responder respond, int port = 0,
                         AfterReply after_reply = AfterReply::kKeepOpen);
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(std::string_view path = "/") const;
  // Every request received so far, as it arrived.
  std::vector<std::string> requests() const;

  // A reply with the status line, the header lines and a Content-Length body.
  static std::string Reply(std::string_view status_line, std::string_view body,
                           std::string_view header_lines = "");

 private:
  void Serve();
  void ServeConnection(int fd);

  Responder respond_;
  AfterReply after_reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace testing_support
