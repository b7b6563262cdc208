/*
 * Serves the caller's routes on a fixed loopback port, logging each request under a mutex before
 * it is routed.
 */
#include "support/local_service.hpp"

#include <gtest/gtest.h>

namespace testing_support {

LocalService::LocalService(const std::function<void(httplib::Server&)>& routes) {
  // One request per connection, so stopping does not wait for an idle one.
  server_.set_keep_alive_max_count(1);
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.push_back(req.method + " " + req.path);
    // Unhandled lets the request go on to the routes.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  if (routes) routes(server_);
  if (!server_.bind_to_port("127.0.0.1", 8080)) {
    ADD_FAILURE() << "port 8080 of 127.0.0.1 is taken";
    // No thread is started here, hence the joinable check in the destructor.
    return;
  }
  // The socket listens once bound, so a request made now waits for the loop.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

LocalService::~LocalService() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> LocalService::requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

}  // namespace testing_support
