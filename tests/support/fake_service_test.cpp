#include "support/fake_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

namespace testing_support {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

struct Problems {
  std::vector<std::string> seen;
  FakeService::Reporter reporter() {
    return [this](const std::string& p) { seen.push_back(p); };
  }
};

TEST(FakeServiceTest, AnswersScriptedRepliesInOrderAndRecordsEachRequestAsSent) {
  Problems problems;
  FakeService service(0, problems.reporter());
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
  EXPECT_FALSE(second->has_header("Content-Type"));

  const std::vector<ServiceRequest> requests = service.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/a/b?x=1%202");
  EXPECT_EQ(requests[0].body, R"({"k":"v"})");
  EXPECT_EQ(requests[0].Header("crn"), "crn:v1");
  EXPECT_FALSE(requests[0].HasHeader("REMOTE_ADDR"));
  service.Verify();
  EXPECT_THAT(problems.seen, ElementsAre());
}

// A second service on a port in use must not share that port's requests
// with the first.
TEST(FakeServiceTest, APortInUseIsReportedNotShared) {
  FakeService first;
  ASSERT_TRUE(first.listening());
  Problems problems;
  FakeService second(first.port(), problems.reporter());
  EXPECT_FALSE(second.listening());
  EXPECT_THAT(problems.seen, ElementsAre("the fake service cannot listen on " + first.host()));
}

TEST(FakeServiceTest, ReportsRequestsNobodyScriptedAndRepliesNobodyUsed) {
  Problems problems;
  {
    FakeService service(0, problems.reporter());
    service.Expect("GET", "/used", JsonReply(200, "{}"))
        .Expect("DELETE", "/never", JsonReply(200, ""));
    httplib::Client client("127.0.0.1", service.port());
    auto used = client.Get("/used");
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
  service.Expect("GET", "/items/7", JsonReply(404, "{}"));
  service.Serve("GET", "/items/*",
                [](const ServiceRequest& r) { return JsonReply(200, "\"" + r.target + "\""); });
  std::vector<std::pair<std::string, std::string>> logged;
  service.SetLogger([&](const ServiceRequest& r, const ServiceReply& reply) {
    logged.emplace_back(r.target, std::to_string(reply.status));
  });
  httplib::Client client("127.0.0.1", service.port());
  EXPECT_EQ(client.Get("/items/7")->status, 404);
  EXPECT_EQ(client.Get("/items/7?q=1")->body, "\"/items/7?q=1\"");
  EXPECT_EQ(client.Get("/items/7/more")->status, FakeService::kUnexpectedStatus);
  EXPECT_THAT(logged, ElementsAre(Pair("/items/7", "404"), Pair("/items/7?q=1", "200"),
                                  Pair("/items/7/more", "599")));
  service.Verify();
  EXPECT_EQ(problems.seen.size(), 1u);
}

TEST(FakeServiceTest, PathPatternsMatchWholeSegments) {
  EXPECT_TRUE(PathMatches("/a/*/c", "/a/b/c"));
  EXPECT_TRUE(PathMatches("/a/*", "/a/"));
  EXPECT_FALSE(PathMatches("/a/*", "/a/b/c"));
  EXPECT_FALSE(PathMatches("/a/b", "/a/bc"));
}

}  // namespace
}  // namespace testing_support
