#pragma once

// The service as the program reaches it in its local mode (WCLOUD_LOCAL set):
// an HTTP server on 127.0.0.1:8080, serving on a thread of its own until it
// is destroyed. Only end-to-end tests use it, one at a time.

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalService {
 public:
  // `routes` registers the answers; a request that no route answers gets 404.
  explicit LocalService(const std::function<void(httplib::Server&)>& routes = {});
  ~LocalService();
  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;

  // "METHOD path" of every request received so far, in order.
  std::vector<std::string> requests() const;

 private:
  httplib::Server server_;
  mutable std::mutex mu_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace testing_support
