/*
 * Turns requests from a raw HTTP server into prepared replies and keeps account of what did not
 * match. The server calls back into Answer, which looks through the one-use scripts, then the
 * routes, then the catch-all reply; Bytes then writes the result out as an HTTP message. The mutex
 * guards those lists, the logger and the unexpected requests, as a test may still add to them
 * while the server is answering. Verify reports the leftovers and runs once more on destruction.
 */
#include "support/fake_service.hpp"

#include <gtest/gtest.h>

#include "base/strings.hpp"
#include "platform/http/message.hpp"

namespace testing_support {
namespace {

std::string PathOf(std::string_view target) {
  // Without a query find gives npos, and substr then keeps the whole target.
  return std::string(target.substr(0, target.find('?')));
}

std::string Describe(const ServiceRequest& r) {
  std::string text = r.method + " " + r.target;
  if (!r.body.empty()) text += " with body " + r.body;
  return text;
}

}  // namespace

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

FakeService::FakeService(int port, Reporter report, AfterReply after_reply,
                         std::chrono::milliseconds wait_for_port)
    : report_(std::move(report)), after_reply_(after_reply) {
  // Set before the server starts, because the server's own problems are passed to it.
  if (!report_) report_ = [](const std::string& problem) { ADD_FAILURE() << problem; };
  server_ = std::make_unique<RawHttpServer>(
      [this](const ServiceRequest& request) { return Bytes(request, Answer(request)); }, port,
      after_reply, [this](const std::string& problem) { report_("the fake service " + problem); },
      wait_for_port);
}

FakeService::~FakeService() {
  // Stopped first, as its callbacks use the members that Verify reads and that are destroyed next.
  server_.reset();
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

FakeService& FakeService::ServeAny(ServiceReply reply) {
  std::lock_guard<std::mutex> lock(mu_);
  any_ = std::move(reply);
  return *this;
}

void FakeService::SetLogger(Logger log) {
  std::lock_guard<std::mutex> lock(mu_);
  log_ = std::move(log);
}

std::string FakeService::host() const { return "127.0.0.1:" + std::to_string(port()); }

std::vector<ServiceRequest> FakeService::requests() const { return server_->requests(); }

ServiceRequest FakeService::last() const {
  std::vector<ServiceRequest> all = requests();
  return all.empty() ? ServiceRequest{} : std::move(all.back());
}

ServiceReply FakeService::Answer(const ServiceRequest& request) {
  std::unique_lock<std::mutex> lock(mu_);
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
        // Copied, because a route added while the lock is open may move the vector's elements and
        // leave the reference dangling.
        const Responder respond = route.respond;
        lock.unlock();  // a responder may keep state of its own
        reply = respond(request);
        lock.lock();
        answered = true;
        break;
      }
    }
  }
  if (!answered && any_) {
    reply = *any_;
    answered = true;
  }
  if (!answered) {
    // Keeps Bytes from labelling this plain message as JSON.
    reply.headers.emplace_back("Content-Type", "text/plain");
    unexpected_.push_back(request);
  }
  // Runs with the lock held, so a logger must not call Expect, Serve, ServeAny, SetLogger or
  // Verify.
  if (log_) log_(request, reply);
  return reply;
}

std::string FakeService::Bytes(const ServiceRequest& request, const ServiceReply& reply) const {
  std::string bytes = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                      std::string(platform::http::StatusText(reply.status)) + "\r\n";
  bool typed = false;
  for (const auto& [name, value] : reply.headers) {
    bytes += name + ": " + value + "\r\n";
    // Names compare without regard to case, so "content-type" counts as a type too.
    typed = typed || base::EqualFoldAscii(name, "Content-Type");
  }
  if (!reply.body.empty() && !typed) bytes += "Content-Type: application/json\r\n";
  bytes += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  if (after_reply_ == AfterReply::kClose) bytes += "Connection: close\r\n";
  bytes += "\r\n";
  // A reply to HEAD announces its body without sending it.
  if (request.method != "HEAD") bytes += reply.body;
  return bytes;
}

void FakeService::Verify() {
  // Gathered under the lock but reported after its release, so a reporter may call back into the
  // service.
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
        // Marks it as dealt with, so that the destructor's Verify does not report it again; it can
        // no longer answer a request either.
        s.used = true;
      }
    }
  }
  for (const std::string& p : problems) report_(p);
}

}  // namespace testing_support
