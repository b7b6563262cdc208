/*
 * Tests the fake HTTP service by sending it requests over loopback, through an httplib client or
 * as raw bytes, and comparing its answers, its record of requests and its reports. A matching
 * scripted reply answers first, then a route, then the catch-all reply; whatever is left gets
 * kUnexpectedStatus and a report. Reports reach a Problems object through a callback, so the
 * service's complaints can be compared like other data. Scripted replies still unused when the
 * service is destroyed are reported too.
 */
#include "support/fake_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "support/http_servers.hpp"

namespace testing_support {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Keeps reports in the order they come. The callback holds a pointer to this object, so a test
// declares it before the service that uses it: destruction runs in reverse, and the service can
// still report while it is being destroyed.
struct Problems {
  std::vector<std::string> seen;
  FakeService::Reporter reporter() {
    return [this](const std::string& p) { seen.push_back(p); };
  }
};

TEST(FakeServiceTest, AnswersScriptedRepliesInOrderAndRecordsEachRequestAsSent) {
  Problems problems;
  FakeService service(0, problems.reporter());
  // Both replies are for the same method and target, so only their order tells them apart: 201
  // first, then 202.
  service.Expect("POST", "/a/b?x=1%202", JsonReply(201, R"({"n":1})"))
      .Expect("POST", "/a/b?x=1%202", ServiceReply{202, "", {{"X-Extra", "yes"}}});
  httplib::Client client("127.0.0.1", service.port());
  httplib::Headers headers{{"CRN", "crn:v1"}};
  auto first = client.Post("/a/b?x=1%202", headers, R"({"k":"v"})", "application/json");
  auto second = client.Post("/a/b?x=1%202", headers, "", "application/json");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 201);
  EXPECT_EQ(first->body, R"({"n":1})");
  EXPECT_EQ(first->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(second->status, 202);
  EXPECT_EQ(second->get_header_value("X-Extra"), "yes");
  // An empty body with no type of its own gets no Content-Type, unlike the JSON reply before it.
  EXPECT_FALSE(second->has_header("Content-Type"));

  const std::vector<ServiceRequest> requests = service.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  // The target is kept as sent, with its query and with %20 undecoded.
  EXPECT_EQ(requests[0].target, "/a/b?x=1%202");
  EXPECT_EQ(requests[0].body, R"({"k":"v"})");
  // Sent as CRN and found as crn, so the lookup ignores case.
  EXPECT_EQ(requests[0].Header("crn"), "crn:v1");
  // httplib's server adds REMOTE_ADDR to the headers it receives; the record must hold only what
  // the client sent.
  EXPECT_FALSE(requests[0].HasHeader("REMOTE_ADDR"));
  service.Verify();
  EXPECT_THAT(problems.seen, ElementsAre());
}

// A fake on a fixed port never shares it: it waits until the port is free,
// and then every request reaches it alone.
TEST(FakeServiceTest, AFixedPortIsTakenOnlyWhenFree) {
  Problems problems;
  auto first = std::make_unique<FakeService>(0, problems.reporter());
  // Port 0 lets the system choose, which gives a number to ask for again while the first service
  // still holds it.
  const int port = first->port();
  std::thread release([&] {
    // Long enough for the second to find the port taken, most times.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    first.reset();
  });
  FakeService second(port, problems.reporter());
  // Joined before the first ASSERT, because a failed ASSERT returns from the test, and destroying
  // a thread that is still joinable ends the process.
  release.join();
  ASSERT_TRUE(second.listening());
  second.Expect("GET", "/mine", JsonReply(200, "{}"));
  httplib::Client client("127.0.0.1", port);
  auto reply = client.Get("/mine");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  second.Verify();
  EXPECT_THAT(problems.seen, ElementsAre());
}

TEST(FakeServiceTest, ReportsRequestsNobodyScriptedAndRepliesNobodyUsed) {
  Problems problems;
  {
    // The inner block destroys the service before the reports are read, since the unused DELETE
    // reply is reported with no call to Verify.
    FakeService service(0, problems.reporter());
    service.Expect("GET", "/used", JsonReply(200, "{}"))
        .Expect("DELETE", "/never", JsonReply(200, ""));
    httplib::Client client("127.0.0.1", service.port());
    auto used = client.Get("/used");
    // The path is scripted for GET only, so the same path with POST matches nothing.
    auto wrong_method = client.Post("/used", "{}", "application/json");
    ASSERT_TRUE(used && wrong_method);
    EXPECT_EQ(wrong_method->status, FakeService::kUnexpectedStatus);
  }
  EXPECT_THAT(problems.seen,
              ElementsAre("the fake service got an unexpected request: POST /used with body {}",
                          "the fake service's reply to DELETE /never was never asked for"));
}

TEST(FakeServiceTest, ServesRoutesByPathPatternAfterTheScriptedReplies) {
  Problems problems;
  FakeService service(0, problems.reporter());
  // This single reply wins over the route below for the first GET of /items/7 and is then used up.
  service.Expect("GET", "/items/7", JsonReply(404, "{}"));
  service.Serve("GET", "/items/*",
                [](const ServiceRequest& r) { return JsonReply(200, "\"" + r.target + "\""); });
  std::vector<std::pair<std::string, std::string>> logged;
  service.SetLogger([&](const ServiceRequest& r, const ServiceReply& reply) {
    logged.emplace_back(r.target, std::to_string(reply.status));
  });
  httplib::Client client("127.0.0.1", service.port());
  EXPECT_EQ(client.Get("/items/7")->status, 404);
  // The pattern is compared with the path alone, while the handler still sees the query in the
  // target.
  EXPECT_EQ(client.Get("/items/7?q=1")->body, "\"/items/7?q=1\"");
  // The star stands for one segment, so this path fits no route, yet the logger still sees its
  // 599.
  EXPECT_EQ(client.Get("/items/7/more")->status, FakeService::kUnexpectedStatus);
  EXPECT_THAT(logged, ElementsAre(Pair("/items/7", "404"), Pair("/items/7?q=1", "200"),
                                  Pair("/items/7/more", "599")));
  service.Verify();
  // The one report is for /items/7/more; the scripted reply was used, so Verify finds nothing to
  // add.
  EXPECT_EQ(problems.seen.size(), 1u);
}

// The reply's bytes: the status line with its reason, the reply's headers,
// a JSON type for a body that names none, the length, and the end of the
// connection unless it is kept open. A reply to HEAD carries no body.
TEST(FakeServiceTest, RepliesInTheBytesOfAnHttpServer) {
  FakeService service;
  service.Expect("GET", "/n", JsonReply(201, R"({"n":1})"))
      .Expect("HEAD", "/n", JsonReply(200, "{}"))
      .Expect("DELETE", "/n", ServiceReply{404, "gone", {{"Content-Type", "text/plain"}}});
  EXPECT_EQ(ExchangeBytes(service.port(), "GET /n HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: 7\r\n"
            "Connection: close\r\n\r\n{\"n\":1}");
  // The length still counts the 2 bytes of {} although none of them follow the headers.
  EXPECT_EQ(ExchangeBytes(service.port(), "HEAD /n HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
            "Connection: close\r\n\r\n");
  EXPECT_EQ(ExchangeBytes(service.port(), "DELETE /n HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n"
            "Connection: close\r\n\r\ngone");

  // Two requests go out together on one connection, so the fake must answer the first without
  // losing the bytes of the second.
  FakeService kept(0, {}, FakeService::AfterReply::kKeepOpen);
  kept.Expect("GET", "/a", JsonReply(204, "")).Expect("GET", "/b", JsonReply(200, "[]"));
  EXPECT_EQ(ExchangeBytes(kept.port(), "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]");
}

// A stand-in whose every answer is the same answers what no script and no
// route answers, so nothing is unexpected; until it is set, that is.
TEST(FakeServiceTest, ServeAnyAnswersWhatNothingElseDoes) {
  Problems problems;
  FakeService service(0, problems.reporter());
  service.Expect("GET", "/scripted", JsonReply(201, "{}"));
  service.Serve("GET", "/routed", [](const ServiceRequest&) { return JsonReply(202, "{}"); });
  httplib::Client client("127.0.0.1", service.port());
  // Asked before ServeAny is called, so this is the one request in the final report.
  EXPECT_EQ(client.Get("/other")->status, FakeService::kUnexpectedStatus);
  service.ServeAny(JsonReply(500, "{}"));
  EXPECT_EQ(client.Get("/other")->status, 500);
  // The route is for GET, so DELETE on the same path falls through to the catch-all.
  EXPECT_EQ(client.Delete("/routed")->status, 500);
  EXPECT_EQ(client.Get("/routed")->status, 202);
  EXPECT_EQ(client.Get("/scripted")->status, 201);
  // A second ServeAny replaces the first reply. The request above spent the scripted 201, so
  // /scripted now falls through to the 204.
  service.ServeAny(JsonReply(204, ""));
  EXPECT_EQ(client.Get("/scripted")->status, 204);
  service.Verify();
  EXPECT_THAT(problems.seen, ElementsAre("the fake service got an unexpected request: GET /other"));
}

TEST(FakeServiceTest, PathPatternsMatchWholeSegments) {
  EXPECT_TRUE(PathMatches("/a/*/c", "/a/b/c"));
  // The star also accepts an empty segment, such as the one after the last slash of /a/.
  EXPECT_TRUE(PathMatches("/a/*", "/a/"));
  EXPECT_FALSE(PathMatches("/a/*", "/a/b/c"));
  EXPECT_FALSE(PathMatches("/a/b", "/a/bc"));
}

}  // namespace
}  // namespace testing_support
