#include "support/fake_service.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "base/strings.hpp"

namespace testing_support {
namespace {

bool SameName(std::string_view a, std::string_view b) { return base::EqualFoldAscii(a, b); }

// Headers the server library adds to a request of its own accord.
bool AddedByServer(std::string_view name) {
  for (std::string_view added : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"}) {
    if (SameName(name, added)) return true;
  }
  return false;
}

std::string PathOf(std::string_view target) {
  return std::string(target.substr(0, target.find('?')));
}

std::string Describe(const ServiceRequest& r) {
  std::string text = r.method + " " + r.target;
  if (!r.body.empty()) text += " with body " + r.body;
  return text;
}

}  // namespace

std::string ServiceRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return {};
}

bool ServiceRequest::HasHeader(std::string_view name) const {
  for (const auto& header : headers) {
    if (SameName(header.first, name)) return true;
  }
  return false;
}

bool PathMatches(std::string_view pattern, std::string_view path) {
  const std::vector<std::string> want = base::Split(pattern, "/");
  const std::vector<std::string> got = base::Split(path, "/");
  if (want.size() != got.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != "*" && want[i] != got[i]) return false;
  }
  return true;
}

ServiceReply JsonReply(int status, std::string body) { return {status, std::move(body), {}}; }

FakeService::FakeService(int port, Reporter report, size_t requests_per_connection,
                         std::chrono::milliseconds wait_for_port)
    : report_(std::move(report)), server_(std::make_unique<httplib::Server>()) {
  if (!report_) report_ = [](const std::string& problem) { ADD_FAILURE() << problem; };
  // One request per connection by default, so stopping never waits for an
  // idle one.
  server_->set_keep_alive_max_count(requests_per_connection);
  // A reply on a kept connection goes out whole at once rather than waiting
  // for the client's delayed acknowledgement of its first part.
  server_->set_tcp_nodelay(true);
  // The server library shares the port with other listeners by default
  // (SO_REUSEPORT), so a second fake on the local-mode port would quietly
  // answer another's requests. Only an exclusive listener is allowed here.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // No route is registered, so every request ends in the error handler, which
  // sees it after its body was read and makes the whole reply.
  httplib::Server::HandlerWithResponse answer = [this](const httplib::Request& in,
                                                       httplib::Response& out) {
    ServiceRequest request{in.method, in.target, {}, in.body};
    for (const auto& [name, value] : in.headers) {
      if (!AddedByServer(name)) request.headers.emplace_back(name, value);
    }
    const ServiceReply reply = Answer(request);
    out.status = reply.status;
    bool typed = false;
    for (const auto& [name, value] : reply.headers) {
      out.set_header(name, value);
      typed = typed || SameName(name, "Content-Type");
    }
    if (!reply.body.empty()) {
      out.body = reply.body;
      if (!typed) out.set_header("Content-Type", "application/json");
    }
    return httplib::Server::HandlerResponse::Handled;
  };
  server_->set_error_handler(std::move(answer));
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    // Test runs of other checkouts may hold the local-mode port for a while;
    // wait for it rather than fail.
    const auto give_up = std::chrono::steady_clock::now() + wait_for_port;
    bool bound = server_->bind_to_port("127.0.0.1", port);
    while (!bound && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      bound = server_->bind_to_port("127.0.0.1", port);
    }
    if (bound) port_ = port;
  }
  if (port_ <= 0) {
    report_("the fake service cannot listen on 127.0.0.1:" + std::to_string(port));
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the server runs would be lost and leave it listening.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeService::~FakeService() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
  Verify();
}

FakeService& FakeService::Expect(std::string method, std::string target, ServiceReply reply) {
  std::lock_guard<std::mutex> lock(mu_);
  scripts_.push_back({std::move(method), std::move(target), std::move(reply)});
  return *this;
}

FakeService& FakeService::Serve(std::string method, std::string pattern, Responder respond) {
  std::lock_guard<std::mutex> lock(mu_);
  routes_.push_back({std::move(method), std::move(pattern), std::move(respond)});
  return *this;
}

void FakeService::SetLogger(Logger log) {
  std::lock_guard<std::mutex> lock(mu_);
  log_ = std::move(log);
}

std::string FakeService::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<ServiceRequest> FakeService::requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

ServiceReply FakeService::Answer(const ServiceRequest& request) {
  std::unique_lock<std::mutex> lock(mu_);
  requests_.push_back(request);
  ServiceReply reply{kUnexpectedStatus, "no reply scripted for " + Describe(request), {}};
  bool answered = false;
  for (Script& script : scripts_) {
    if (!script.used && script.method == request.method && script.target == request.target) {
      script.used = true;
      reply = script.reply;
      answered = true;
      break;
    }
  }
  if (!answered) {
    for (const Route& route : routes_) {
      if (route.method == request.method && PathMatches(route.pattern, PathOf(request.target))) {
        const Responder respond = route.respond;
        lock.unlock();  // a responder may keep state of its own
        reply = respond(request);
        lock.lock();
        answered = true;
        break;
      }
    }
  }
  if (!answered) {
    reply.headers.emplace_back("Content-Type", "text/plain");
    unexpected_.push_back(request);
  }
  if (log_) log_(request, reply);
  return reply;
}

void FakeService::Verify() {
  std::vector<std::string> problems;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const ServiceRequest& r : unexpected_) {
      problems.push_back("the fake service got an unexpected request: " + Describe(r));
    }
    unexpected_.clear();
    for (Script& s : scripts_) {
      if (!s.used) {
        problems.push_back("the fake service's reply to " + s.method + " " + s.target +
                           " was never asked for");
        s.used = true;
      }
    }
  }
  for (const std::string& p : problems) report_(p);
}

}  // namespace testing_support
