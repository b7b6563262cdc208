/*
 * Checks the exact text that requests and responses are dumped to, and the errors for requests
 * that cannot be sent. Requests come from MakeRequest and are then altered through their public
 * fields, so bad values reach CheckRequest and DumpRequest directly. NewRequest is tested apart,
 * since it refuses a bad method or URL before a request exists.
 */
#include "platform/http/message.hpp"

#include <gtest/gtest.h>

#include "support/fake_round_trip.hpp"

namespace platform::http {
namespace {

using testing_support::MakeRequest;

TEST(MessageTest, DumpsRequestsInWireForm) {
  Request get = MakeRequest("", "https://api.example.com/v2/items?b=1");
  get.header.Add("crn", "crn:v1:x");
  get.header.Add("Accept", "application/json");
  get.header.Add("X-Empty", "");
  // The empty method is written as GET. Host comes first, then the headers sorted by canonical
  // name rather than in the order added, and an empty value leaves no space after the colon.
  EXPECT_EQ(DumpRequest(get, true).value(),
            "GET /v2/items?b=1 HTTP/1.1\r\n"
            "Host: api.example.com\r\n"
            "Accept: application/json\r\n"
            "Crn: crn:v1:x\r\n"
            "X-Empty:\r\n"
            "\r\n");

  Request post = MakeRequest("POST", "http://h:8080/token", "a=1");
  post.header.Set("Content-Length", "99");  // the sender's own line wins
  EXPECT_EQ(DumpRequest(post, true).value(),
            "POST /token HTTP/1.1\r\nHost: h:8080\r\nContent-Length: 3\r\n\r\na=1");
  // Passing false drops just the body: Content-Length still counts the 3 bytes of "a=1".
  EXPECT_EQ(DumpRequest(post, false).value(),
            "POST /token HTTP/1.1\r\nHost: h:8080\r\nContent-Length: 3\r\n\r\n");

  // A method that carries a body says so even when it is empty; a default
  // port is not named.
  EXPECT_EQ(DumpRequest(MakeRequest("PUT", "https://h:443/x"), true).value(),
            "PUT /x HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(DumpRequest(MakeRequest("DELETE", "http://h:80/x"), true).value(),
            "DELETE /x HTTP/1.1\r\nHost: h\r\n\r\n");
}

TEST(MessageTest, DumpsResponses) {
  Response r;
  r.status_code = 404;
  r.header.Add("content-type", "application/json");
  r.body = "{}";
  EXPECT_EQ(r.Status(), "404 Not Found");
  EXPECT_EQ(DumpResponse(r), "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\n\r\n{}");
  // 299 has no standard reason phrase, so Status gives the bare number, with no trailing space,
  // until reason is set.
  r.status_code = 299;
  EXPECT_EQ(r.Status(), "299");
  r.reason = "Fine";
  EXPECT_EQ(r.Status(), "299 Fine");
}

TEST(MessageTest, RejectsRequestsThatCannotBeSentAsTheyStand) {
  Request injected = MakeRequest("GET", "https://api.example.com/x");
  injected.header.Add("X-Auth-User-Token", "abc\r\nX-Evil: 1");
  const std::pair<Request, const char*> cases[] = {
      {injected,
       "GET request to api.example.com failed: invalid value for header "
       "\"X-Auth-User-Token\""},
      {MakeRequest("GET", "ftp://api.example.com/x"),
       "GET request to api.example.com failed: unsupported protocol scheme"},
      {MakeRequest("GET", "http:///relative"),
       "GET request to an unnamed host failed: no host in request URL"},
  };
  // Each request must fail with the same text from both calls, so a dump cannot show a request
  // that CheckRequest rejects.
  for (const auto& [request, want] : cases) {
    base::Error e = CheckRequest(request);
    EXPECT_EQ(e.Text(), want);
    EXPECT_TRUE(IsTransportError(e, TransportError::Kind::kInvalidRequest));
    EXPECT_EQ(DumpRequest(request, true).error().Text(), want);
  }
  EXPECT_EQ(NewRequest("BAD METHOD", "http://h/").error().Text(), "invalid method \"BAD METHOD\"");
  EXPECT_EQ(NewRequest("GET", "http://a b/").error().Text(),
            "parse \"http://a b/\": invalid character \" \" in host name");
}

}  // namespace
}  // namespace platform::http
