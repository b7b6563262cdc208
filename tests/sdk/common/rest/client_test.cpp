/*
 * Sends requests through a libcurl client to servers on the loopback address and checks both
 * directions. The wire tests compare the whole raw request a server recorded, so header order,
 * escaping and framing are all pinned byte for byte. The reply tests run against fixed routes and
 * check how Do turns a status and a body into a decoded value or an error. Do takes the request by
 * reference, and some tests read its headers afterwards to learn what was sent.
 */
#include "sdk/common/rest/client.hpp"

#include <gtest/gtest.h>

#include "support/fake_service.hpp"
#include "support/http_servers.hpp"

namespace sdk::common::rest {
namespace {

using testing_support::RawHttpServer;

// A client over libcurl, as the program's clients are.
Client LoopbackClient() { return NewClient(testing_support::LoopbackTransport()); }

// The server is a member, so a test starts with its own record of requests and the last one is the
// one it just sent.
class RestClientWireTest : public ::testing::Test {
 protected:
  // Built from the live port, so the expected bytes follow whatever port the server got.
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(server_.port()) + "\r\n"; }
  // Sends `request` and gives the bytes the server received.
  std::string Sent(Request& request) {
    auto reply = LoopbackClient().Do(request);
    EXPECT_TRUE(reply.ok()) << reply.error.Text();
    const auto got = server_.requests();
    // A failed send may leave nothing recorded, and back() on an empty list is undefined; an empty
    // string makes the caller's comparison fail instead.
    return got.empty() ? std::string() : got.back().raw;
  }

  RawHttpServer server_{[](const testing_support::ServiceRequest&) {
    return RawHttpServer::Reply("HTTP/1.1 200 OK", "{}");
  }};
};

// Query values from the URL and from the calls are merged and sorted by key. Values of one key
// keep their order, the URL's first, so a=1 comes before a=0. The space becomes a plus sign, and é
// goes out as its two UTF-8 bytes, %C3%A9. The header name given in lower case is sent as
// Accept-Language.
TEST_F(RestClientWireTest, QueryIsMergedSortedAndEncoded) {
  Request r = GetRequest(server_.Url("/v2/resource_instances?c=3&a=1"));
  r.Query("b", "2")
      .Query("a", "0")
      .Query("q", "name:wexor iaas/é*")
      .Add("accept-language", "en-US");
  EXPECT_EQ(
      Sent(r),
      "GET /v2/resource_instances?a=1&a=0&b=2&c=3&q=name%3Awexor+iaas%2F%C3%A9%2A HTTP/1.1\r\n" +
          Host() +
          "Accept: application/json\r\n"
          "Accept-Language: en-US\r\n"
          "Content-Type: application/json\r\n"
          "\r\n");
}

// Form fields replace both the body and the Content-Type that were set, even though those calls
// come later in the chain.
TEST_F(RestClientWireTest, FormFieldsWinOverABody) {
  Request r = PostRequest(server_.Url("/identity/token"));
  r.Field("response_type", "cloud_iam")
      .Field("refresh_token", "a b&c=d")
      .Field("grant_type", "refresh_token")
      .Set("Content-Type", "text/plain")
      .Body(std::string("not sent"));
  // The fields are sorted by key, not by the order of the calls. In "a b&c=d" the & and = must be
  // escaped, or the server would read a second field named c.
  const std::string body =
      "grant_type=refresh_token&refresh_token=a+b%26c%3Dd&response_type=cloud_iam";
  EXPECT_EQ(Sent(r), "POST /identity/token HTTP/1.1\r\n" + Host() +
                         "Accept: application/json\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n"
                         "Content-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
  // The type that was really sent is written back to the caller's request; the multipart test
  // below depends on this to learn its boundary.
  EXPECT_EQ(r.header().Get("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(RestClientWireTest, MultipartFormIsBuiltInMemory) {
  Request r = PostRequest(server_.Url("/upload"));
  // The first file holds a line end and two dashes, the bytes a delimiter starts with, and must
  // arrive unchanged. Its empty type goes out as application/octet-stream.
  r.File("image", {"disk \"one\".qcow2", "bytes\r\n--", ""})
      .File("image", {"b.txt", "text", "text/plain"})
      .Field("note", "hi")
      .Field("quoted\\\"name", "x");
  const std::string sent = Sent(r);
  const std::string type = r.header().Get("Content-Type");
  // Must hold before the boundary is cut out: with no "=" in the text, find gives npos, adding 1
  // wraps to 0, and the whole header would pass as the boundary.
  ASSERT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;
  const std::string boundary = type.substr(type.find('=') + 1);
  // Just the length is fixed here; the characters are taken from the header.
  EXPECT_EQ(boundary.size(), 60u);
  // Files come before plain fields, and a plain field has no Content-Type. Quotes and backslashes
  // in names are escaped with a backslash. The closing delimiter differs from the others by its
  // two trailing dashes.
  const std::string body =
      "--" + boundary +
      "\r\n"
      "Content-Disposition: form-data; name=\"image\"; filename=\"disk \\\"one\\\".qcow2\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n"
      "bytes\r\n--\r\n--" +
      boundary +
      "\r\n"
      "Content-Disposition: form-data; name=\"image\"; filename=\"b.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\n"
      "text\r\n--" +
      boundary +
      "\r\n"
      "Content-Disposition: form-data; name=\"note\"\r\n\r\n"
      "hi\r\n--" +
      boundary +
      "\r\n"
      "Content-Disposition: form-data; name=\"quoted\\\\\\\"name\"\r\n\r\n"
      "x\r\n--" +
      boundary + "--\r\n";
  EXPECT_EQ(sent, "POST /upload HTTP/1.1\r\n" + Host() +
                      "Accept: application/json\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// A default is skipped where the request has its own value, as with Authorization. An empty value
// counts as lacking: the request's bare Crn line stays and both defaults follow it.
TEST_F(RestClientWireTest, DefaultHeadersFillOnlyWhatTheRequestLacks) {
  Client client = LoopbackClient();
  client.DefaultHeader.Add("AUTHORIZATION", "Bearer default");
  client.DefaultHeader.Add("X-AUTH-USER-TOKEN", "Bearer default");
  client.DefaultHeader.Add("Crn", "one");
  client.DefaultHeader.Add("Crn", "two");
  Request r = NewRequest(server_.Url("/x"));
  r.Set("Authorization", "Bearer own")
      .Set("Crn", "")
      .Body(base::json::Value::MakeObject({{"a", base::json::Value::String("<&>")}}));
  ASSERT_TRUE(client.Do(r).ok());
  // Content-Length counts the escaped text: 6 bytes up to the opening quote of the value, three
  // escapes of 6 bytes each and 2 closing bytes make 26.
  EXPECT_EQ(server_.requests().back().raw, "GET /x HTTP/1.1\r\n" + Host() +
                                               "Accept: application/json\r\n"
                                               "Authorization: Bearer own\r\n"
                                               "Content-Type: application/json\r\n"
                                               "Crn:\r\nCrn: one\r\nCrn: two\r\n"
                                               "X-Auth-User-Token: Bearer default\r\n"
                                               "Content-Length: 26\r\n\r\n"
                                               "{\"a\":\"\\u003c\\u0026\\u003e\"}");
  // The request is still the caller's: it can be sent again unchanged.
  ASSERT_TRUE(client.Do(r).ok());
  EXPECT_EQ(server_.requests()[1].raw, server_.requests()[0].raw);
}

class RestClientReplyTest : public ::testing::Test {
 protected:
  RestClientReplyTest() {
    const auto reply = [this](const char* path, int status, const char* body) {
      // The handler runs after this constructor has returned, so it holds copies of status and
      // body rather than references to the parameters.
      service_.Serve("GET", path, [status, body](const testing_support::ServiceRequest&) {
        return testing_support::ServiceReply{status, body, {{"Content-Type", "application/json"}}};
      });
    };
    reply("/ok", 200, "{\"a\":1} {\"ignored\":2}");
    reply("/no-content", 204, "");
    reply("/empty", 200, "");
    reply("/not-json", 200, "{\"a\":");
    reply("/not-found", 404, "");
    reply("/bad", 400, "{\"code\":7}");
    reply("/plain-error", 500, "upstream failed");
  }
  std::string Url(std::string_view path) const { return service_.Url(path); }

  testing_support::FakeService service_;
};

// Into::Json stops after the first value and ignores what follows it, while Into::Bytes gives the
// body whole. An error returned by the caller's own function becomes the error of the reply, but
// the response stays, since the server did answer.
TEST_F(RestClientReplyTest, SuccessRepliesDecodeTheFirstJsonValue) {
  base::json::Value v;
  Request r = GetRequest(Url("/ok"));
  auto reply = LoopbackClient().Do(r, Into::Json(v));
  ASSERT_TRUE(reply.ok()) << reply.error.Text();
  EXPECT_EQ(reply.response->status_code, 200);
  EXPECT_EQ(v.Find("a")->text(), "1");

  std::string bytes;
  ASSERT_TRUE(LoopbackClient().Do(r, Into::Bytes(bytes)).ok());
  EXPECT_EQ(bytes, "{\"a\":1} {\"ignored\":2}");

  auto refused = LoopbackClient().Do(
      r, Into::Json([](const base::json::Value&) { return base::Error::New("cannot use it"); }));
  EXPECT_EQ(refused.error.Text(), "cannot use it");
  EXPECT_TRUE(refused.response.has_value());
}

// One row for each way Do can end.
TEST_F(RestClientReplyTest, FailureTable) {
  struct Row {
    std::string url;
    // Whether Do gets a place for a success body, and below, for an error body.
    bool with_result;
    bool with_error_value;
    std::string method;
    // Empty when Do must report no error, which can be so even for a 400.
    std::string want_error;
    int want_status;  // 0: no reply
  };
  int gone_port;
  {
    // Started just to obtain a port. The server is gone at the end of this block, so a later
    // connection to that port is refused.
    RawHttpServer gone([](const testing_support::ServiceRequest&) { return std::string(); });
    gone_port = gone.port();
  }
  // The first three rows end before a reply arrives. A 400 whose JSON fits the error target is no
  // error, but an empty or non-JSON error body falls back to the status message. An empty success
  // body is an error just when a result was asked for, as the two 204 rows show.
  const Row rows[] = {
      {"http://a b/?x=1", true, false, "GET",
       "parse \"http://a b/?x=1\": invalid character \" \" in host name", 0},
      {Url("/ok"), true, false, "BAD METHOD", "invalid method \"BAD METHOD\"", 0},
      {"http://127.0.0.1:" + std::to_string(gone_port) + "/x", true, false, "GET",
       "GET request to 127.0.0.1 failed: connection refused", 0},
      {Url("/bad"), true, true, "GET", "", 400},
      {Url("/bad"), true, false, "GET",
       "Error response from server. Status code: 400; message: {\"code\":7}", 400},
      {Url("/not-found"), true, true, "GET",
       "Error response from server. Status code: 404; message: ", 404},
      {Url("/plain-error"), false, true, "GET",
       "Error response from server. Status code: 500; message: upstream failed", 500},
      {Url("/no-content"), true, false, "GET", "empty response body", 204},
      {Url("/no-content"), false, false, "GET", "", 204},
      {Url("/empty"), true, false, "GET", "empty response body", 200},
      {Url("/not-json"), true, false, "GET", "unexpected end of JSON input", 200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url + " " + row.method);
    base::json::Value result, error_value;
    Request r = NewRequest(row.url);
    r.Method(row.method);
    // Applies to the first row alone. Its error must quote the URL as it was given, so y=2 may not
    // appear there.
    if (row.url.find('?') != std::string::npos) r.Query("y", "2");
    auto reply = LoopbackClient().Do(
        r, row.with_result ? std::optional(Into::Json(result)) : std::nullopt,
        row.with_error_value ? std::optional(Into::Json(error_value)) : std::nullopt);
    EXPECT_EQ(reply.error.Text(), row.want_error);
    EXPECT_EQ(reply.response ? reply.response->status_code : 0, row.want_status);
    // Picks the one row where the error body was decoded into the caller's value.
    if (row.want_status == 400 && row.want_error.empty()) {
      EXPECT_EQ(error_value.Find("code")->text(), "7");
    }
  }
  Request bad = GetRequest(Url("/bad"));
  const base::Error e = LoopbackClient().Do(bad).error;
  // A caller can get the status and the raw body from the typed error instead of taking its text
  // apart.
  const auto* response_error = e.As<ErrorResponse>();
  ASSERT_NE(response_error, nullptr);
  EXPECT_EQ(response_error->StatusCode, 400);
  EXPECT_EQ(response_error->Message, "{\"code\":7}");
}

// The body is encoded before anything is sent. The error is therefore the encoder's, with a
// prefix, and not a connection failure.
TEST(RestRequestTest, AnEncoderThatFailsStopsTheRequest) {
  Request r = PostRequest("http://127.0.0.1:1/x");
  r.Body(
      JsonEncoder([] { return base::Result<std::string>(base::Error::New("NaN is no number")); }));
  auto reply = LoopbackClient().Do(r);
  EXPECT_EQ(reply.error.Text(), "Invalid JSON request: NaN is no number");
  EXPECT_FALSE(reply.response.has_value());
}

}  // namespace
}  // namespace sdk::common::rest
