#pragma once

// A stand-in for the service on a loopback port: it records every request as
// it arrived (the raw request target included) and answers with the reply
// the test set.

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/wexor_iaas.hpp"
#include "support/http_servers.hpp"

namespace client::testing {

// The transport of an aggregate as the program builds one, over libcurl:
// base path "/", scheme list "http".
inline std::shared_ptr<Runtime> LoopbackRuntime(std::string host) {
  return NewRuntime(std::move(host), "/", {"http"},
                    std::make_shared<const platform::http::Client>(platform::http::Client{
                        testing_support::LoopbackTransport(), std::nullopt}));
}

struct Received {
  std::string method;
  std::string target;                                        // as sent: "/a%2Fb?x=1"
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent
  std::string body;

  // The value of the header `name` (spelt exactly so), or none.
  const std::string* Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
      if (n == name) return &v;
    }
    return nullptr;
  }
};

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";  // empty: no Content-Type
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};
};

class LoopbackService {
 public:
  LoopbackService()
      : server_([this](httplib::Server& s) {
          auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Handle(req, res);
          };
          // One request per connection, so stopping never waits for an idle one.
          s.set_keep_alive_max_count(1);
          s.Get(".*", handle);
          s.Post(".*", handle);
          s.Put(".*", handle);
          s.Delete(".*", handle);
          s.Patch(".*", handle);
        }) {}

  void Answer(int status, std::string body = {}) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    Answer(std::move(r));
  }
  void Answer(Reply reply) {
    std::lock_guard<std::mutex> lock(mu_);
    reply_ = std::move(reply);
  }
  std::vector<Received> requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }
  Received Last() const {
    auto all = requests();
    return all.empty() ? Received{} : all.back();
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

  // An aggregate as the program builds one: base path "/", scheme list "http".
  WexorIaas Client() const { return New(LoopbackRuntime(Host())); }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      std::lock_guard<std::mutex> lock(mu_);
      Received r{req.method, req.target, {}, req.body};
      for (const auto& [n, v] : req.headers) {
        if (n != "REMOTE_ADDR" && n != "REMOTE_PORT" && n != "LOCAL_ADDR" && n != "LOCAL_PORT") {
          r.headers.emplace_back(n, v);
        }
      }
      requests_.push_back(std::move(r));
      reply = reply_;
    }
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    res.status = reply.status;
    for (const auto& [n, v] : reply.headers) res.set_header(n, v);
    if (reply.content_type.empty()) {
      res.body = reply.body;
    } else {
      res.set_content(reply.body, reply.content_type.c_str());
    }
  }

  mutable std::mutex mu_;
  Reply reply_;
  std::vector<Received> requests_;
  testing_support::LoopbackServer server_;  // last: stops before the rest goes
};

// A stand-in that reads each request byte for byte, so that it also sees
// header lines with empty values, which cpp-httplib drops. It answers every
// request with `status` and no body.
class RawLoopbackService {
 public:
  explicit RawLoopbackService(int status)
      : server_([status](const std::string&) {
          return testing_support::RawHttpServer::Reply("HTTP/1.1 " + std::to_string(status) + " -",
                                                       "");
        }) {}

  WexorIaas Client() const {
    return New(LoopbackRuntime("127.0.0.1:" + std::to_string(server_.port())));
  }
  Received Last() const {
    const std::vector<std::string> all = server_.requests();
    return all.empty() ? Received{} : Parse(all.back());
  }

 private:
  static Received Parse(const std::string& raw) {
    Received r;
    const size_t end = raw.find("\r\n\r\n");
    r.body = end == std::string::npos ? std::string() : raw.substr(end + 4);
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < end;) {
      const size_t next = std::min(raw.find("\r\n", pos), end);
      lines.push_back(raw.substr(pos, next - pos));
      pos = next + 2;
    }
    if (lines.empty()) return r;
    const std::string& start = lines[0];
    r.method = start.substr(0, start.find(' '));
    r.target = start.substr(start.find(' ') + 1, start.rfind(' ') - start.find(' ') - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
      const size_t colon = lines[i].find(':');
      const size_t value = lines[i].find_first_not_of(' ', colon + 1);
      r.headers.emplace_back(lines[i].substr(0, colon),
                             value == std::string::npos ? "" : lines[i].substr(value));
    }
    return r;
  }

  testing_support::RawHttpServer server_;
};

// The authoriser the plugin core gives: a bearer token and the CRN.
inline const Authorizer& TestAuthorizer() {
  static const AuthorizerFunc auth(
      [](ClientRequest& r, const models::FormatRegistry*) -> base::Error {
        if (base::Error e = r.SetHeaderParam("Authorization", {"Bearer tok"})) return e;
        return r.SetHeaderParam("CRN", {"crn:v1:bluemix:public:wx:us-south:a/1::"});
      });
  return auth;
}

}  // namespace client::testing
