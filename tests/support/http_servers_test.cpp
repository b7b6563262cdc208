/*
 * Tests the loopback server by sending it raw bytes, then comparing the reply bytes and the
 * recorded requests. The echo responder puts the request's target in the body, so a reply shows
 * which request it answers. The cases are two requests on one connection, a close after the first
 * reply, and an unanswered connection beside a working one.
 */
#include "support/http_servers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace testing_support {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

std::string Echo(const ServiceRequest& r) {
  return RawHttpServer::Reply("HTTP/1.1 200 OK", r.target);
}

// Headers keep the order and spelling they came in, an empty value
// included; they are looked up ignoring case. Requests that follow one
// another on a connection are each answered.
TEST(RawHttpServerTest, RecordsEachRequestAsItArrived) {
  RawHttpServer server(Echo);
  // The body is seven bytes, as content-length says, so the GET sent right behind it must be read
  // as a request of its own.
  const std::string post =
      "POST /a/b?x=1%202 HTTP/1.1\r\nHost: h\r\nX-Zed: 1\r\ncrn:  crn:v1 \r\nX-Empty:\r\n"
      "content-length: 7\r\n\r\n{\"k\":1}";
  const std::string proxied = "GET http://svc.example/v1/x HTTP/1.1\r\nHost: svc.example\r\n\r\n";
  EXPECT_EQ(ExchangeBytes(server.port(), post + proxied),
            RawHttpServer::Reply("HTTP/1.1 200 OK", "/a/b?x=1%202") +
                RawHttpServer::Reply("HTTP/1.1 200 OK", "http://svc.example/v1/x"));

  const std::vector<ServiceRequest> got = server.requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].target, "/a/b?x=1%202");
  EXPECT_THAT(got[0].headers,
              ElementsAre(Pair("Host", "h"), Pair("X-Zed", "1"), Pair("crn", "crn:v1"),
                          Pair("X-Empty", ""), Pair("content-length", "7")));
  EXPECT_EQ(got[0].body, "{\"k\":1}");
  EXPECT_EQ(got[0].raw, post);
  EXPECT_EQ(got[0].Header("CRN"), "crn:v1");
  EXPECT_TRUE(got[0].HasHeader("x-empty"));
  EXPECT_EQ(got[0].Header("x-missing"), "");
  EXPECT_FALSE(got[0].HasHeader("x-missing"));
  EXPECT_EQ(got[1].method, "GET");
  EXPECT_EQ(got[1].target, "http://svc.example/v1/x");
  EXPECT_EQ(got[1].body, "");
  EXPECT_EQ(got[1].raw, proxied);
  EXPECT_EQ(server.accepted(), 1u);
}

TEST(RawHttpServerTest, AfterReplyCloseAnswersOneRequestAConnection) {
  RawHttpServer server(Echo, 0, RawHttpServer::AfterReply::kClose);
  const std::string get = "GET /one HTTP/1.1\r\nHost: h\r\n\r\n";
  // Both requests are sent together, but the connection ends after the first reply, so the second
  // is neither recorded nor answered.
  EXPECT_EQ(ExchangeBytes(server.port(), get + get),
            RawHttpServer::Reply("HTTP/1.1 200 OK", "/one"));
  EXPECT_EQ(server.requests().size(), 1u);
}

// A request left unanswered holds up its own connection only.
TEST(RawHttpServerTest, ServesEachConnectionOnItsOwn) {
  // Held by pointer so the test can destroy the server while the held client is still waiting.
  auto server = std::make_unique<RawHttpServer>(
      [](const ServiceRequest& r) { return r.target == "/held" ? std::string() : Echo(r); });
  const int port = server->port();
  std::thread held([port] { ExchangeBytes(port, "GET /held HTTP/1.1\r\n\r\n"); });
  while (server->requests().empty()) std::this_thread::yield();
  // The loop above has seen "/held" recorded, so its connection is already open and waiting when
  // this one is made.
  EXPECT_EQ(ExchangeBytes(port, "GET /next HTTP/1.1\r\n\r\n"),
            RawHttpServer::Reply("HTTP/1.1 200 OK", "/next"));
  EXPECT_EQ(server->accepted(), 2u);
  // The held exchange ends when the server stops.
  server.reset();
  // Joined after the reset: before it, the held client would wait out its one-minute read limit.
  held.join();
}

}  // namespace
}  // namespace testing_support
