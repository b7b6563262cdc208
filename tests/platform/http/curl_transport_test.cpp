#include "platform/http/curl_transport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/http/curl_library.hpp"
#include "support/failing_allocations.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fakes.hpp"
#include "support/http_servers.hpp"
#include "support/https_server.hpp"

namespace platform::http {
namespace {

using namespace std::chrono_literals;
using testing_support::MakeRequest;
using testing_support::RawHttpServer;
using testing_support::ServiceRequest;

std::string Ok(const ServiceRequest&) { return RawHttpServer::Reply("HTTP/1.1 200 OK", "done"); }

// A 200 reply whose body is `chunks` chunks of `chunk`, after the header
// lines `header_lines` (each ending in CRLF) and Transfer-Encoding: chunked.
std::string ChunkedReply(const std::string& chunk, size_t chunks,
                         std::string_view header_lines = "") {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
  std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
  raw.append(header_lines).append("\r\n");
  for (size_t i = 0; i < chunks; ++i) raw.append(size).append(chunk).append("\r\n");
  return raw + "0\r\n\r\n";
}

// libcurl's easy_setopt with the option's argument in `args`; its type
// follows from the option's number.
CURLcode PassOption(CURL* handle, CURLoption option, va_list args) {
  const auto real = Curl()->easy_setopt;
  if (option < CURLOPTTYPE_OBJECTPOINT) return real(handle, option, va_arg(args, long));
  if (option < CURLOPTTYPE_FUNCTIONPOINT || option >= CURLOPTTYPE_BLOB) {
    return real(handle, option, va_arg(args, void*));
  }
  if (option < CURLOPTTYPE_OFF_T) return real(handle, option, va_arg(args, void (*)()));
  return real(handle, option, va_arg(args, curl_off_t));
}

// The libcurl entry points with easy_setopt wrapped: the long options each
// exchange sets are kept, with the time each was set, and all are handed on.
class SeenOptions {
 public:
  struct Seen {
    long value;
    Clock::time_point when;
  };

  SeenOptions() : library_(*Curl()) {
    library_.easy_setopt = &SetOption;
    active_ = this;
  }
  ~SeenOptions() { active_ = nullptr; }
  SeenOptions(const SeenOptions&) = delete;
  SeenOptions& operator=(const SeenOptions&) = delete;

  const CurlLibrary& library() const { return library_; }
  // The value last given to `option`, if it was given one.
  std::optional<Seen> Long(CURLoption option) const {
    std::lock_guard<std::mutex> lock(mu_);
    const auto found = longs_.find(option);
    return found == longs_.end() ? std::nullopt : std::optional(found->second);
  }

 private:
  static CURLcode SetOption(CURL* handle, CURLoption option, ...) {
    va_list args;
    va_start(args, option);
    if (option < CURLOPTTYPE_OBJECTPOINT) {
      va_list value;
      va_copy(value, args);
      std::lock_guard<std::mutex> lock(active_->mu_);
      active_->longs_[option] = {va_arg(value, long), Clock::now()};
      va_end(value);
    }
    const CURLcode code = PassOption(handle, option, args);
    va_end(args);
    return code;
  }

  static inline SeenOptions* active_ = nullptr;
  CurlLibrary library_;
  mutable std::mutex mu_;
  std::map<CURLoption, Seen> longs_;
};

// A server that holds each request unanswered until it is released, then
// answers `reply`. One held for a minute is answered "504 Held Too Long", so
// a client that waits in vain fails its test instead of hanging it.
class HeldServer {
 public:
  explicit HeldServer(std::string reply = RawHttpServer::Reply("HTTP/1.1 200 OK", "late"))
      : reply_(std::move(reply)) {}
  ~HeldServer() { Release(); }
  HeldServer(const HeldServer&) = delete;
  HeldServer& operator=(const HeldServer&) = delete;

  std::string Url(std::string_view path) const { return server_.Url(path); }
  size_t received() const { return server_.requests().size(); }
  // Returns once a request has arrived, or the server is released.
  void WaitForRequest() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return arrived_ || released_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mu_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::string Hold() {
    std::unique_lock<std::mutex> lock(mu_);
    arrived_ = true;
    cv_.notify_all();
    if (!cv_.wait_for(lock, 1min, [this] { return released_; })) {
      return RawHttpServer::Reply("HTTP/1.1 504 Held Too Long", "");
    }
    return reply_;
  }

  std::string reply_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool arrived_ = false;
  bool released_ = false;
  RawHttpServer server_{[this](const ServiceRequest&) { return Hold(); }};  // stops first
};

class CurlTransportTest : public ::testing::Test {
 protected:
  testing_support::FakeEnvironment env_;
  Client client_{NewCurlTransport(env_, {}), std::nullopt};
};

// What goes on the wire is exactly what the dump shows: no line that libcurl
// adds by itself (Accept, Expect, a form Content-Type) and none dropped.
TEST_F(CurlTransportTest, SendsExactlyTheDumpedBytes) {
  RawHttpServer server(Ok);
  Request get = MakeRequest("GET", server.Url("/v1/items?a=1&b=x+y"));
  get.header.Add("X-Auth-User-Token", "t");
  get.header.Add("Crn", "crn:v1:a");
  get.header.Add("X-Empty", "");
  Request post = MakeRequest("POST", server.Url("/token"), std::string(300 * 1024, 'z'));
  Request put = MakeRequest("PUT", server.Url("/empty"));
  put.header.Add("Accept", "text/plain");
  Request del = MakeRequest("DELETE", server.Url("/thing"));
  for (const Request& r : {get, post, put, del}) {
    auto reply = client_.Do(r);
    ASSERT_TRUE(reply.ok()) << reply.error().Text();
    EXPECT_EQ(reply.value().body, "done");
  }
  const std::vector<ServiceRequest> got = server.requests();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].raw, DumpRequest(get, true).value());
  EXPECT_EQ(got[1].raw, DumpRequest(post, true).value());
  EXPECT_EQ(got[2].raw, DumpRequest(put, true).value());
  EXPECT_EQ(got[3].raw, DumpRequest(del, true).value());
}

// The exchanges of one transport share one connection, though each has a
// libcurl handle of its own.
TEST_F(CurlTransportTest, KeepsOneConnectionForItsExchanges) {
  RawHttpServer server(Ok);
  for (const char* method : {"GET", "POST", "DELETE"}) {
    auto reply = client_.Do(MakeRequest(method, server.Url("/v1/items")));
    ASSERT_TRUE(reply.ok()) << reply.error().Text();
  }
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(server.accepted(), 1u);
}

TEST_F(CurlTransportTest, ReadsTheReply) {
  RawHttpServer server([](const ServiceRequest&) {
    return RawHttpServer::Reply("HTTP/1.1 404 Nothing Here", "{\"a\":1}",
                                "content-type: application/json\r\nX-Multi: 1\r\nx-multi: 2\r\n");
  });
  auto reply = client_.Do(MakeRequest("GET", server.Url("/missing")));
  ASSERT_TRUE(reply.ok()) << reply.error().Text();
  EXPECT_EQ(reply.value().status_code, 404);
  EXPECT_EQ(reply.value().Status(), "404 Nothing Here");
  EXPECT_EQ(reply.value().header.Get("Content-Type"), "application/json");
  EXPECT_EQ(reply.value().header.ValuesOf("X-Multi"), (Header::Values{"1", "2"}));
  EXPECT_EQ(reply.value().body, "{\"a\":1}");
}

// A followed redirect would carry the bearer token and the CRN elsewhere.
TEST_F(CurlTransportTest, ReturnsRedirectsWithoutFollowingThem) {
  RawHttpServer server([](const ServiceRequest&) {
    return RawHttpServer::Reply("HTTP/1.1 302 Found", "", "Location: http://127.0.0.1:1/steal\r\n");
  });
  Request r = MakeRequest("GET", server.Url("/x"));
  r.header.Add("Authorization", "Bearer secret");
  auto reply = client_.Do(r);
  ASSERT_TRUE(reply.ok()) << reply.error().Text();
  EXPECT_EQ(reply.value().status_code, 302);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CurlTransportTest, RefusesHeaderValuesWithLineBreaks) {
  RawHttpServer server(Ok);
  Request r = MakeRequest("POST", server.Url("/x"));
  r.header.Add("Crn", "crn\r\nX-Evil: 1");
  auto reply = client_.Do(r);
  EXPECT_EQ(reply.error().Text(),
            "POST request to 127.0.0.1 failed: invalid value for header \"Crn\"");
  EXPECT_TRUE(server.requests().empty());
}

// `head`, `line` `times` over, then `tail`.
std::string Repeated(std::string_view line, int times, std::string_view head,
                     std::string_view tail) {
  std::string out(head);
  for (int i = 0; i < times; ++i) out += line;
  return out += tail;
}

// A reply that does not give one length for its body, or is not HTTP at
// all, is a failed exchange in fixed words, never a shorter body or a
// misleading cause. The time limit only keeps a reply that is waited for
// in vain from holding up the suite.
TEST_F(CurlTransportTest, AMalformedReplyFailsInFixedWords) {
  const auto with_length = [](std::string_view length) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::string(length) + "\r\n\r\n{\"items\":[1]}";
  };
  const std::string replies[] = {
      with_length("0x10"),
      with_length("+5"),
      with_length("1 2"),
      with_length("5, 5"),
      with_length(""),
      with_length("99999999999999999999999"),
      "HTTP/1.1 200 OK\r\nContent-Length: 13\r\nContent-Length: 5\r\n\r\n{\"items\":[1]}",
      // Not HTTP at all, and a header line of 10 MB.
      "SSH-2.0-OpenSSH_9.2\r\n",
      "HTTP/1.1 200 OK\r\nX-Long: " + std::string(10 * 1024 * 1024, 'a') +
          "\r\nContent-Length: 2\r\n\r\n{}",
      // A status is three digits and nothing else: digits summed past the
      // third would wrap a 500 round to 200.
      RawHttpServer::Reply("HTTP/1.1 500X3636900040 Internal Server Error", "{}"),
      RawHttpServer::Reply("HTTP/1.1 200X9999999999999 OK", "{}"),
      RawHttpServer::Reply("HTTP/1.1 20 OK", "{}"),
      RawHttpServer::Reply("HTTP/1.1 2000 OK", "{}"),
      RawHttpServer::Reply("HTTP/1.1 +200 OK", "{}"),
      RawHttpServer::Reply("HTTP/1.1 -200 OK", "{}"),
      RawHttpServer::Reply("HTTP/1.1 2OO OK", "{}"),
      RawHttpServer::Reply("HTTP/1.1 OK", "{}"),
      RawHttpServer::Reply("HTTP/1.1", "{}"),
      // An interim reply's status is held to the same rule.
      "HTTP/1.1 1000 Continue\r\n\r\n" + RawHttpServer::Reply("HTTP/1.1 200 OK", "{}"),
      // A header block that starts with a continuation line, and a chunked
      // body whose trailer line reads as a status line: libcurl calls both
      // a bad argument of its own.
      "HTTP/1.1 200 OK\r\n X-Folded: a\r\nContent-Length: 2\r\n\r\n{}",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n"
      "HTTP/1.1 200 OK\r\n\r\n",
      // A chunk size that is not hexadecimal, and header blocks beyond what
      // libcurl takes (many short lines, many interim replies): libcurl
      // calls these a failure to receive, but the connection holds.
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n-1\r\n\r\n",
      Repeated("X-A: b\r\n", 80'000, "HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n\r\n{}"),
      Repeated("HTTP/1.1 100 Continue\r\n\r\n", 20'000, "",
               RawHttpServer::Reply("HTTP/1.1 200 OK", "{}")),
  };
  Client limited{NewCurlTransport(env_, {}), 10s};
  for (const std::string& raw : replies) {
    RawHttpServer server([&](const ServiceRequest&) { return raw; });
    auto reply = limited.Do(MakeRequest("GET", server.Url("/v1/items")));
    EXPECT_EQ(reply.error().Text(), "GET request to 127.0.0.1 failed: malformed reply")
        << raw.substr(0, 80);
    EXPECT_TRUE(IsTransportError(reply.error(), TransportError::Kind::kProtocol));
  }
}

// A reply is read only once its header block has ended with the empty
// line: one cut off before it is a reply that ended early, like a body cut
// short, never a success with whatever arrived. The server closes the
// connection after each reply.
TEST_F(CurlTransportTest, AReplyCutOffBeforeItsHeadersEndEndedEarly) {
  const struct {
    const char* shape;
    std::string raw;
    const char* cause;
  } cut[] = {
      {"inside a header name", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Le",
       "reply ended early"},
      {"right after the status line", "HTTP/1.1 200 OK\r\n", "reply ended early"},
      {"after a whole header line", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n",
       "reply ended early"},
      {"after an interim reply", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n",
       "reply ended early"},
      {"inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{}", "reply ended early"},
      {"inside the status line", "HTTP/1.1 200 O", "server closed the connection without a reply"},
  };
  Client limited{NewCurlTransport(env_, {}), 10s};
  for (const auto& c : cut) {
    RawHttpServer server([&](const ServiceRequest&) { return c.raw; }, 0,
                         RawHttpServer::AfterReply::kClose);
    auto reply = limited.Do(MakeRequest("DELETE", server.Url("/v1/items/1")));
    EXPECT_EQ(reply.error().Text(), std::string("DELETE request to 127.0.0.1 failed: ") + c.cause)
        << c.shape;
    EXPECT_TRUE(IsTransportError(reply.error(), TransportError::Kind::kProtocol)) << c.shape;
  }

  const struct {
    const char* shape;
    std::string raw;
    const char* body;
  } whole[] = {
      {"headers and an empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
      {"no header lines", "HTTP/1.1 204 No Content\r\n\r\n", ""},
      {"lines ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\n{}", "{}"},
      {"a body up to the end of the connection", "HTTP/1.0 200 OK\r\n\r\n{}", "{}"},
      {"one length given twice, written apart",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 002\r\n\r\n{}", "{}"},
  };
  for (const auto& c : whole) {
    RawHttpServer server([&](const ServiceRequest&) { return c.raw; }, 0,
                         RawHttpServer::AfterReply::kClose);
    auto reply = limited.Do(MakeRequest("DELETE", server.Url("/v1/items/1")));
    ASSERT_TRUE(reply.ok()) << c.shape << ": " << reply.error().Text();
    EXPECT_EQ(reply.value().body, c.body) << c.shape;
  }
}

// The status of a well-formed status line, whatever its reason phrase, and
// the final one after an interim reply.
TEST_F(CurlTransportTest, ReadsTheStatusOfEveryWellFormedStatusLine) {
  struct Case {
    std::string raw;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {RawHttpServer::Reply("HTTP/1.1 200", "x"), 200, ""},
      {RawHttpServer::Reply("HTTP/1.1 204 ", ""), 204, ""},
      {RawHttpServer::Reply("HTTP/1.0 599 Who Knows", "x"), 599, "Who Knows"},
      {RawHttpServer::Reply("HTTP/1.1 500 Internal Server Error 2", "x"), 500,
       "Internal Server Error 2"},
      {"HTTP/1.1 100 Continue\r\n\r\n" + RawHttpServer::Reply("HTTP/1.1 201 Created", "x"), 201,
       "Created"},
  };
  for (const Case& c : cases) {
    RawHttpServer server([&](const ServiceRequest&) { return c.raw; });
    auto reply = client_.Do(MakeRequest("GET", server.Url("/x")));
    ASSERT_TRUE(reply.ok()) << reply.error().Text() << " " << c.raw;
    EXPECT_EQ(reply.value().status_code, c.status) << c.raw;
    EXPECT_EQ(reply.value().reason, c.reason) << c.raw;
  }
}

// A body beyond the limit fails the exchange as soon as it is announced or
// received, with or without a length; a body at the limit is read whole.
TEST_F(CurlTransportTest, ABodyBeyondTheLimitFailsSayingSo) {
  constexpr size_t kLimit = size_t{1} << 20;
  const std::string at_limit(kLimit, ' ');
  const std::string chunk(kLimit / 2 + 1, ' ');
  const struct {
    const char* shape;
    std::string raw;
    bool fails;
  } cases[] = {
      {"announced at the limit", RawHttpServer::Reply("HTTP/1.1 200 OK", at_limit), false},
      {"announced beyond it",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLimit + 1) + "\r\n\r\n{}", true},
      {"chunked within it", ChunkedReply(chunk, 1), false},
      {"chunked beyond it", ChunkedReply(chunk, 2), true},
      {"up to the end of the connection",
       "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + at_limit + " ", true},
  };
  Client limited{NewCurlTransport(env_, {.max_body_bytes = kLimit}), 20s};
  for (const auto& c : cases) {
    RawHttpServer server([&](const ServiceRequest&) { return c.raw; });
    auto reply = limited.Do(MakeRequest("GET", server.Url("/v1/items")));
    if (!c.fails) {
      ASSERT_TRUE(reply.ok()) << c.shape << ": " << reply.error().Text();
      EXPECT_LE(reply.value().body.size(), kLimit) << c.shape;
      continue;
    }
    EXPECT_EQ(reply.error().Text(), "GET request to 127.0.0.1 failed: reply body larger than 1 MiB")
        << c.shape;
  }
  // The limit of every transport, for a body that only announces its size.
  RawHttpServer server([](const ServiceRequest&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string((size_t{256} << 20) + 1) +
           "\r\n\r\n{\"items\":[";
  });
  auto reply = client_.Do(MakeRequest("GET", server.Url("/v1/items")));
  EXPECT_EQ(reply.error().Text(),
            "GET request to 127.0.0.1 failed: reply body larger than 256 MiB");
}

TEST_F(CurlTransportTest, VerifiesCertificatesUnlessSwitchedOff) {
  testing_support::HttpsServer server([](httplib::Server& s) {
    s.Get("/secure", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("tls", "text/plain");
    });
  });
  auto refused = client_.Do(MakeRequest("GET", server.Url("/secure")));
  EXPECT_EQ(refused.error().Text(),
            "GET request to 127.0.0.1 failed: server certificate not trusted");
  EXPECT_TRUE(IsTransportError(refused.error(), TransportError::Kind::kTls));

  Client insecure{NewCurlTransport(env_, {.skip_tls_verification = true}), std::nullopt};
  auto reached = insecure.Do(MakeRequest("GET", server.Url("/secure")));
  ASSERT_TRUE(reached.ok()) << reached.error().Text();
  EXPECT_EQ(reached.value().body, "tls");
}

TEST_F(CurlTransportTest, UsesTheProxyOfTheEnvironmentExceptForLoopback) {
  RawHttpServer proxy(
      [](const ServiceRequest&) { return RawHttpServer::Reply("HTTP/1.1 200 OK", "from proxy"); });
  RawHttpServer direct(Ok);
  (void)env_.Set("HTTP_PROXY", proxy.Url(""));

  auto via = client_.Do(MakeRequest("GET", "http://service.invalid/v1/x?q=1"));
  ASSERT_TRUE(via.ok()) << via.error().Text();
  EXPECT_EQ(via.value().body, "from proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_TRUE(
      proxy.requests()[0].raw.starts_with("GET http://service.invalid/v1/x?q=1 HTTP/1.1\r\n"))
      << proxy.requests()[0].raw;

  auto loopback = client_.Do(MakeRequest("GET", direct.Url("/y")));
  ASSERT_TRUE(loopback.ok()) << loopback.error().Text();
  EXPECT_EQ(loopback.value().body, "done");
  EXPECT_EQ(proxy.requests().size(), 1u);

  (void)env_.Set("NO_PROXY", "service.invalid");
  auto excluded = client_.Do(MakeRequest("GET", "http://service.invalid/v1/x"));
  EXPECT_EQ(excluded.error().Text(), "GET request to service.invalid failed: host name not found");
  EXPECT_EQ(proxy.requests().size(), 1u);
}

// libcurl would read the process's proxy variables itself; only the
// environment seam decides.
TEST_F(CurlTransportTest, IgnoresProxyVariablesOutsideTheEnvironmentSeam) {
  RawHttpServer proxy(Ok);
  RawHttpServer direct(Ok);
  ::setenv("http_proxy", proxy.Url("").c_str(), 1);
  ::setenv("ALL_PROXY", proxy.Url("").c_str(), 1);
  auto reply = client_.Do(MakeRequest("GET", direct.Url("/z")));
  ::unsetenv("http_proxy");
  ::unsetenv("ALL_PROXY");
  ASSERT_TRUE(reply.ok()) << reply.error().Text();
  EXPECT_TRUE(proxy.requests().empty());
  EXPECT_EQ(direct.requests().size(), 1u);
}

// libcurl's limit for the whole exchange is the time left to the request's
// deadline when it is handed over, in milliseconds.
TEST_F(CurlTransportTest, HandsLibcurlTheTimeLeftToTheDeadline) {
  RawHttpServer server(Ok);
  SeenOptions seen;
  Client client{NewCurlTransport(env_, {}, seen.library()), std::nullopt};
  for (const std::chrono::milliseconds left :
       {std::chrono::milliseconds(10min), std::chrono::milliseconds(48h)}) {
    Request r = MakeRequest("GET", server.Url("/x"));
    r.deadline = Clock::now() + left;
    ASSERT_TRUE(client.Do(r).ok()) << left.count();
    const std::optional<SeenOptions::Seen> limit = seen.Long(CURLOPT_TIMEOUT_MS);
    ASSERT_TRUE(limit) << left.count();
    EXPECT_LE(limit->value, left.count());
    EXPECT_GT(std::chrono::milliseconds(limit->value + 1), *r.deadline - limit->when)
        << left.count();
  }
}

// The deadline ends an exchange that is never answered, as libcurl's
// timeout, and not before it.
TEST_F(CurlTransportTest, TimesOutWhenTheTimeRunsOut) {
  HeldServer silent;
  Client limited{NewCurlTransport(env_, {}), 300ms};
  const auto start = Clock::now();
  auto reply = limited.Do(MakeRequest("POST", silent.Url("/slow"), "x"));
  EXPECT_GE(Clock::now() - start, 250ms);
  EXPECT_EQ(reply.error().Text(), "POST request to 127.0.0.1 failed: timeout exceeded");
  EXPECT_TRUE(IsTransportError(reply.error(), TransportError::Kind::kTimeout));
}

TEST_F(CurlTransportTest, AnExpiredTimeFailsAtOnceWithoutSending) {
  RawHttpServer server(Ok);
  Client expired{NewCurlTransport(env_, {}), 0ms};
  auto reply = expired.Do(MakeRequest("GET", server.Url("/x")));
  EXPECT_EQ(reply.error().Text(), "GET request to 127.0.0.1 failed: timeout exceeded");
  Request past = MakeRequest("GET", server.Url("/x"));
  past.deadline = Clock::now() - 1ms;
  EXPECT_TRUE(IsTransportError(client_.Do(past).error(), TransportError::Kind::kTimeout));
  EXPECT_TRUE(server.requests().empty());
}

// No deadline hands libcurl no limit (0), so a reply is waited for however
// long it is held.
TEST_F(CurlTransportTest, WithoutATimeoutWaitsForAHeldReply) {
  HeldServer slow;
  SeenOptions seen;
  Client client{NewCurlTransport(env_, {}, seen.library()), std::nullopt};
  std::thread releaser([&slow] {
    slow.WaitForRequest();
    slow.Release();
  });
  auto reply = client.Do(MakeRequest("GET", slow.Url("/x")));
  slow.Release();
  releaser.join();
  ASSERT_TRUE(reply.ok()) << reply.error().Text();
  EXPECT_EQ(reply.value().body, "late");
  const std::optional<SeenOptions::Seen> limit = seen.Long(CURLOPT_TIMEOUT_MS);
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->value, 0);
}

TEST_F(CurlTransportTest, ConnectionFailuresNameMethodHostAndCause) {
  int port;
  {
    RawHttpServer gone(Ok);
    port = gone.port();
  }
  auto reply =
      client_.Do(MakeRequest("DELETE", "http://127.0.0.1:" + std::to_string(port) + "/x/9"));
  EXPECT_EQ(reply.error().Text(), "DELETE request to 127.0.0.1 failed: connection refused");
}

// libcurl's entry points with an exchange that ends at once in `failure`,
// before anything is sent.
struct UnsentExchange {
  static inline CURLcode failure = CURLE_OK;
  static inline CURL* handle = nullptr;
  static inline bool told = false;

  static CurlLibrary Library() {
    CurlLibrary library = *Curl();
    library.multi_add_handle = [](CURLM* multi, CURL* h) {
      handle = h;
      told = false;
      return Curl()->multi_add_handle(multi, h);
    };
    library.multi_perform = [](CURLM*, int* running) {
      *running = 0;
      return CURLM_OK;
    };
    library.multi_info_read = [](CURLM*, int* left) -> CURLMsg* {
      static CURLMsg done;
      *left = 0;
      if (told) return nullptr;
      told = true;
      done.msg = CURLMSG_DONE;
      done.easy_handle = handle;
      done.data.result = failure;
      return &done;
    };
    return library;
  }
};

// libcurl's words for a fault of its own, which stand for a malformed reply
// once the request has gone out, are kept for one that comes before (but
// its lack of memory, which is thrown: LibcurlsLackOfMemoryIsThrown).
TEST_F(CurlTransportTest, LibcurlsOwnFaultsBeforeSendingKeepItsWords) {
  const struct {
    CURLcode code;
    const char* cause;
  } faults[] = {
      {CURLE_BAD_FUNCTION_ARGUMENT, "a libcurl function was given a bad argument"},
  };
  const CurlLibrary unsent = UnsentExchange::Library();
  for (const auto& f : faults) {
    UnsentExchange::failure = f.code;
    Client client{NewCurlTransport(env_, {}, unsent), 10s};
    auto reply = client.Do(MakeRequest("GET", "http://127.0.0.1:9/v1/items"));
    EXPECT_EQ(reply.error().Text(), std::string("GET request to 127.0.0.1 failed: ") + f.cause);
    EXPECT_TRUE(IsTransportError(reply.error(), TransportError::Kind::kOther)) << f.cause;
  }
}

// libcurl's entry points with one of the multi handle's failing once in
// `failure`: multi_add_handle at once, multi_perform and multi_poll once the
// request has gone out.
struct FailingMulti {
  enum class Entry { kAddHandle, kPerform, kPoll };
  static inline Entry entry = Entry::kAddHandle;
  static inline CURLMcode failure = CURLM_OK;  // none (left) to give
  static inline CURL* handle = nullptr;

  static bool Fails(Entry at) {
    if (failure == CURLM_OK || at != entry) return false;
    long sent = 0;
    if (at != Entry::kAddHandle) Curl()->easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &sent);
    return at == Entry::kAddHandle || sent > 0;
  }
  static CURLMcode Give() { return std::exchange(failure, CURLM_OK); }

  static CurlLibrary Library() {
    CurlLibrary library = *Curl();
    library.multi_add_handle = [](CURLM* multi, CURL* h) {
      handle = h;
      return Fails(Entry::kAddHandle) ? Give() : Curl()->multi_add_handle(multi, h);
    };
    library.multi_perform = [](CURLM* multi, int* running) {
      const CURLMcode status = Curl()->multi_perform(multi, running);
      return Fails(Entry::kPerform) ? Give() : status;
    };
    library.multi_poll = [](CURLM* multi, curl_waitfd* extra, unsigned int count, int ms,
                            int* ready) {
      return Fails(Entry::kPoll) ? Give() : Curl()->multi_poll(multi, extra, count, ms, ready);
    };
    return library;
  }
};

// A failure of the multi handle is libcurl's own, in its words, before the
// request has gone out or after: never the server's malformed reply (its
// lack of memory is thrown: LibcurlsLackOfMemoryIsThrown). The transport
// serves its next exchange.
TEST_F(CurlTransportTest, MultiHandleFailuresKeepLibcurlsWords) {
  using Entry = FailingMulti::Entry;
  const struct {
    Entry entry;
    CURLMcode failure;
    const char* cause;
  } faults[] = {
      {Entry::kAddHandle, CURLM_BAD_EASY_HANDLE, "invalid easy handle"},
      {Entry::kPerform, CURLM_INTERNAL_ERROR, "internal error"},
      {Entry::kPoll, CURLM_INTERNAL_ERROR, "internal error"},
  };
  const CurlLibrary failing = FailingMulti::Library();
  RawHttpServer answering(Ok);
  for (const auto& f : faults) {
    HeldServer held;
    FailingMulti::entry = f.entry;
    FailingMulti::failure = f.failure;
    Client client{NewCurlTransport(env_, {}, failing), 10s};
    auto reply = client.Do(MakeRequest("GET", held.Url("/v1/items")));
    EXPECT_EQ(reply.error().Text(), std::string("GET request to 127.0.0.1 failed: ") + f.cause);
    EXPECT_TRUE(IsTransportError(reply.error(), TransportError::Kind::kOther)) << f.cause;
    auto next = client.Do(MakeRequest("GET", answering.Url("/next")));
    ASSERT_TRUE(next.ok()) << f.cause << ": " << next.error().Text();
    EXPECT_EQ(next.value().body, "done");
  }
}

// libcurl's entry points with one that answers as libcurl does when memory
// runs out: no handle, no list entry, a text option not taken.
struct ShortOfMemory {
  enum class Entry { kNone, kEasyInit, kMultiInit, kShareInit, kSecondHeaderLine, kUrlOption };
  static inline Entry entry = Entry::kNone;

  static CurlLibrary Library() {
    CurlLibrary library = *Curl();
    library.easy_init = [] { return entry == Entry::kEasyInit ? nullptr : Curl()->easy_init(); };
    library.multi_init = [] { return entry == Entry::kMultiInit ? nullptr : Curl()->multi_init(); };
    library.share_init = [] { return entry == Entry::kShareInit ? nullptr : Curl()->share_init(); };
    // The first line is taken, so that the list made so far must go.
    library.slist_append = [](curl_slist* list, const char* line) {
      return entry == Entry::kSecondHeaderLine && list ? nullptr : Curl()->slist_append(list, line);
    };
    library.easy_setopt = &SetOption;
    return library;
  }

  static CURLcode SetOption(CURL* handle, CURLoption option, ...) {
    if (entry == Entry::kUrlOption && option == CURLOPT_URL) return CURLE_OUT_OF_MEMORY;
    va_list args;
    va_start(args, option);
    const CURLcode code = PassOption(handle, option, args);
    va_end(args);
    return code;
  }
};

// libcurl's lack of memory ends the run as any other does, std::bad_alloc
// thrown out of the exchange: a handle or a header line it cannot make, a
// text it cannot copy, a transfer or the multi handle failing for it before
// the request has gone out or, the multi handle, after. The transport serves
// its next exchange, the handles it could not make made then.
TEST_F(CurlTransportTest, LibcurlsLackOfMemoryIsThrown) {
  using Entry = ShortOfMemory::Entry;
  using Multi = FailingMulti::Entry;
  const struct {
    const char* shape;
    CurlLibrary library;
    std::function<void()> set;
    bool exchanges = true;  // the library's next exchange is a real one
  } cases[] = {
      {"no easy handle", ShortOfMemory::Library(), [] { ShortOfMemory::entry = Entry::kEasyInit; }},
      {"no multi handle", ShortOfMemory::Library(),
       [] { ShortOfMemory::entry = Entry::kMultiInit; }},
      {"no share", ShortOfMemory::Library(), [] { ShortOfMemory::entry = Entry::kShareInit; }},
      {"a header line not listed", ShortOfMemory::Library(),
       [] { ShortOfMemory::entry = Entry::kSecondHeaderLine; }},
      {"the URL not copied", ShortOfMemory::Library(),
       [] { ShortOfMemory::entry = Entry::kUrlOption; }},
      {"the transfer before sending", UnsentExchange::Library(),
       [] { UnsentExchange::failure = CURLE_OUT_OF_MEMORY; }, false},
      {"the multi handle on adding", FailingMulti::Library(),
       [] {
         FailingMulti::entry = Multi::kAddHandle;
         FailingMulti::failure = CURLM_OUT_OF_MEMORY;
       }},
      {"the multi handle once sent", FailingMulti::Library(),
       [] {
         FailingMulti::entry = Multi::kPerform;
         FailingMulti::failure = CURLM_OUT_OF_MEMORY;
       }},
      {"the multi handle waiting", FailingMulti::Library(),
       [] {
         FailingMulti::entry = Multi::kPoll;
         FailingMulti::failure = CURLM_OUT_OF_MEMORY;
       }},
  };
  RawHttpServer answering(Ok);
  for (const auto& c : cases) {
    HeldServer held;
    Client client{NewCurlTransport(env_, {}, c.library), 10s};
    c.set();
    Request request = MakeRequest("GET", held.Url("/v1/items"));
    request.header.Add("Authorization", "Bearer t");
    EXPECT_THROW((void)client.Do(request), std::bad_alloc) << c.shape;
    ShortOfMemory::entry = Entry::kNone;
    UnsentExchange::failure = CURLE_OK;
    FailingMulti::failure = CURLM_OK;
    held.Release();
    if (!c.exchanges) continue;
    auto next = client.Do(MakeRequest("GET", answering.Url("/next")));
    ASSERT_TRUE(next.ok()) << c.shape << ": " << next.error().Text();
    EXPECT_EQ(next.value().body, "done") << c.shape;
  }
}

// Dot segments reach the server as they were written, so what a path names
// is decided by whoever built it.
TEST_F(CurlTransportTest, SendsDotSegmentsOfThePathUnchanged) {
  RawHttpServer server(Ok);
  Request r = MakeRequest("GET", server.Url("/a/./b/../c/%2E%2E/d"));
  ASSERT_TRUE(client_.Do(r).ok());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(server.requests()[0].raw.starts_with("GET /a/./b/../c/%2E%2E/d HTTP/1.1\r\n"))
      << server.requests()[0].raw;
}

// A cancellation that comes while the reply is awaited ends the exchange.
TEST_F(CurlTransportTest, CancellationAbandonsAWaitingExchange) {
  HeldServer silent;
  std::atomic<bool> cancel{false};
  Request r = MakeRequest("GET", silent.Url("/wait"));
  r.cancelled = [&cancel] { return cancel.load(); };
  std::thread canceller([&] {
    silent.WaitForRequest();
    cancel = true;
  });
  auto reply = client_.Do(r);
  silent.Release();
  canceller.join();
  EXPECT_TRUE(IsTransportError(reply.error(), TransportError::Kind::kCanceled));
  EXPECT_EQ(reply.error().Text(), "GET request to 127.0.0.1 failed: request canceled");

  Request already = MakeRequest("GET", silent.Url("/never"));
  already.cancelled = [] { return true; };
  EXPECT_TRUE(IsTransportError(client_.Do(already).error(), TransportError::Kind::kCanceled));
  EXPECT_EQ(silent.received(), 1u);
}

// An exception thrown by code that libcurl calls back, the caller's
// `cancelled` or our own reading of the reply (an allocation that fails as
// the body grows), reaches the caller once libcurl has let go of the
// exchange, and the transport serves the next one.
TEST_F(CurlTransportTest, AnExceptionInsideAnExchangeReachesTheCaller) {
  struct CallerFault {};
  constexpr size_t kHeap = size_t{4} << 20;  // what allocations may take at once
  RawHttpServer server([&](const ServiceRequest& request) {
    if (request.target == "/large") {
      return RawHttpServer::Reply("HTTP/1.1 200 OK", std::string(2 * kHeap, 'x'));
    }
    return Ok(request);
  });
  const auto serves_the_next = [&](const Client& client) {
    auto next = client.Do(MakeRequest("GET", server.Url("/next")));
    ASSERT_TRUE(next.ok()) << next.error().Text();
    EXPECT_EQ(next.value().body, "done");
  };

  // The first call is the transport's own, before libcurl is reached.
  int calls = 0;
  Request cancellable = MakeRequest("GET", server.Url("/x"));
  cancellable.cancelled = [&calls] {
    if (++calls == 2) throw CallerFault{};
    return false;
  };
  EXPECT_THROW((void)client_.Do(cancellable), CallerFault);
  EXPECT_EQ(calls, 2);
  serves_the_next(client_);

  {
    const testing_support::FailingAllocations full_heap(kHeap);
    EXPECT_THROW((void)client_.Do(MakeRequest("GET", server.Url("/large"))), std::bad_alloc);
    EXPECT_EQ(full_heap.failed(), 1);
  }
  serves_the_next(client_);
}

// An announced length is a promise that the bytes may not keep: before its
// bytes come, a body is given room for at most kBodyFirstRoom bytes, so a
// length that no memory could hold costs no more until its bytes arrive. A
// body announced or not still ends in a string about its own size.
TEST_F(CurlTransportTest, AnAnnouncedLengthTakesNoRoomBeforeItsBytesCome) {
  // What allocations may take at once: a string of the first room, its
  // terminating NUL included, and no more.
  constexpr size_t kHeap = kBodyFirstRoom + 2;
  const std::string large(size_t{6} << 20, 'x');
  const struct {
    const char* shape;
    std::string raw;
    const char* error;  // none: read whole
  } cases[] = {
      {"250 MiB announced, 19 bytes sent",
       "HTTP/1.1 200 OK\r\nContent-Length: 262144000\r\n\r\n{\"resources\": [1, 2]",
       "GET request to 127.0.0.1 failed: reply ended early"},
      {"more than the heap announced, a few bytes sent",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kHeap * 16) + "\r\n\r\n{}",
       "GET request to 127.0.0.1 failed: reply ended early"},
      {"a large body announced", RawHttpServer::Reply("HTTP/1.1 200 OK", large), nullptr},
      {"a large body chunked", ChunkedReply(large, 1), nullptr},
  };
  Client unlimited{NewCurlTransport(env_, {.max_body_bytes = SIZE_MAX}), 20s};
  for (const auto& c : cases) {
    RawHttpServer server([&](const ServiceRequest&) { return c.raw; }, 0,
                         RawHttpServer::AfterReply::kClose);
    const testing_support::FailingAllocations full_heap(kHeap);
    auto reply = unlimited.Do(MakeRequest("GET", server.Url("/v1/items")));
    EXPECT_EQ(full_heap.failed(), 0) << c.shape;
    if (c.error) {
      EXPECT_EQ(reply.ok() ? "read" : reply.error().Text(), c.error) << c.shape;
      continue;
    }
    ASSERT_TRUE(reply.ok()) << c.shape << ": " << reply.error().Text();
    EXPECT_TRUE(reply.value().body == large) << c.shape;
    EXPECT_LE(reply.value().body.capacity(), 2 * large.size()) << c.shape;
  }
}

// A body whose length is announced costs one allocation of that length, as
// its first bytes come, up to the first room; a longer one the first room
// and then its own length. No room goes past the length, so the body ends
// in a string of exactly its size.
TEST_F(CurlTransportTest, AnAnnouncedBodyTakesRoomForItsLengthAndNoMore) {
  const struct {
    const char* shape;
    size_t length;
    std::vector<size_t> rooms;  // of the allocations of 1 MiB or more
  } cases[] = {
      {"1.5 MiB", size_t{3} << 19, {size_t{3} << 19}},
      {"50 MB", 50'000'000, {50'000'000}},
      {"1 MiB past the first room",
       kBodyFirstRoom + (size_t{1} << 20),
       {kBodyFirstRoom, kBodyFirstRoom + (size_t{1} << 20)}},
  };
  for (const auto& c : cases) {
    const std::string body(c.length, 'x');
    RawHttpServer server(
        [&](const ServiceRequest&) { return RawHttpServer::Reply("HTTP/1.1 200 OK", body); });
    const testing_support::LargeAllocations large(size_t{1} << 20);
    auto reply = client_.Do(MakeRequest("GET", server.Url("/v1/items")));
    const std::vector<size_t> allocations = large.sizes();
    ASSERT_TRUE(reply.ok()) << c.shape << ": " << reply.error().Text();
    EXPECT_TRUE(reply.value().body == body) << c.shape;
    EXPECT_EQ(reply.value().body.capacity(), c.length) << c.shape;
    // A string's allocation holds its terminating NUL too.
    std::vector<size_t> rooms;
    for (size_t size : allocations) rooms.push_back(size - 1);
    EXPECT_EQ(rooms, c.rooms) << c.shape;
  }
}

// A chunked reply's chunks are read whole whatever length it announces.
// Once its bytes pass that length, the length bounds the body's room no
// longer: from there each room is twice the one before, as a string grows,
// so the bytes are copied a few times in all, never once a chunk.
TEST_F(CurlTransportTest, ABodyPastItsAnnouncedLengthGrowsByDoubling) {
  const std::string chunk(size_t{64} << 10, 'x');
  const std::string body(256 * chunk.size(), 'x');
  const struct {
    const char* shape;
    size_t announced;
    std::optional<size_t> first_room;  // of 1 MiB or more, where it is known
  } cases[] = {
      {"10 bytes announced", 10, std::nullopt},
      {"3 MiB announced, then doubled", size_t{3} << 20, size_t{3} << 20},
  };
  for (const auto& c : cases) {
    const std::string raw =
        ChunkedReply(chunk, 256, "Content-Length: " + std::to_string(c.announced) + "\r\n");
    RawHttpServer server([&](const ServiceRequest&) { return raw; });
    const testing_support::LargeAllocations large(size_t{1} << 20);
    auto reply = client_.Do(MakeRequest("GET", server.Url("/v1/items")));
    const std::vector<size_t> allocations = large.sizes();
    ASSERT_TRUE(reply.ok()) << c.shape << ": " << reply.error().Text();
    EXPECT_TRUE(reply.value().body == body) << c.shape;
    EXPECT_LT(reply.value().body.capacity(), 2 * body.size()) << c.shape;
    // A string's allocation holds its terminating NUL too.
    std::vector<size_t> rooms;
    for (size_t size : allocations) rooms.push_back(size - 1);
    ASSERT_FALSE(rooms.empty()) << c.shape;
    // From at least 1 MiB to under twice the 16 MiB: five rooms at the most.
    ASSERT_LE(rooms.size(), 5u) << c.shape;
    if (c.first_room) {
      EXPECT_EQ(rooms.front(), *c.first_room) << c.shape;
    }
    std::vector<size_t> doubling{rooms.front()};
    while (doubling.size() < rooms.size()) doubling.push_back(2 * doubling.back());
    EXPECT_EQ(rooms, doubling) << c.shape;
  }
}

}  // namespace
}  // namespace platform::http
