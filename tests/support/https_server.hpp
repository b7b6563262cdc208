#pragma once

// A server for the tests that need TLS, which the byte-level loopback server
// does not speak.

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

// A cpp-httplib server over HTTPS on 127.0.0.1 at an ephemeral port, with a
// self-signed certificate for 127.0.0.1, serving on a thread of its own
// until it is destroyed. `routes` registers its handlers before it starts.
class HttpsServer {
 public:
  explicit HttpsServer(const std::function<void(httplib::Server&)>& routes);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // "https://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "/") const;

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testing_support
