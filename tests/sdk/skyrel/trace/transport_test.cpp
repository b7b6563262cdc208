/*
 * Sends requests through the trace-logging transport and checks the trace text together with what
 * the caller gets back. The inner transport is curl talking to a loopback server where the bytes
 * sent matter, and otherwise a fake with set replies or errors. The active trace logger and the
 * colour switch are shared state outside the tests, so the fixture sets the logger before each
 * test and resets both afterwards. Steady removes what differs from run to run, so that whole
 * traces can be compared.
 */
#include "sdk/skyrel/trace/transport.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <thread>

#include "platform/http/curl_transport.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "support/fake_host.hpp"
#include "support/fake_round_trip.hpp"
#include "support/http_servers.hpp"
#include "support/real_files.hpp"

namespace sdk::skyrel::trace {
namespace {

using platform::http::Request;
using testing_support::FakeRoundTrip;
using testing_support::MakeRequest;
using testing_support::RawHttpServer;

// The trace with its times and elapsed milliseconds replaced by fixed marks.
std::string Steady(std::string trace) {
  // Takes "Z" as well as a numeric offset, so the result does not depend on the machine's time
  // zone: "[2024-01-02T03:04:05+01:00]" becomes "[TIME]".
  RE2::GlobalReplace(&trace, R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)\])", "[TIME]");
  RE2::GlobalReplace(&trace, R"( \d+ms\n)", " Nms\n");
  return trace;
}

class TraceTransportTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs and destroyed after the destructor's body, so
  // the logger has a live stream for as long as it is active.
  TraceTransportTest() { SetActiveTraceLogger(NewStdLogger(streams_.err, false)); }
  ~TraceTransportTest() override {
    SetActiveTraceLogger(nullptr);
    // One test turns colours on; resetting them here works even when an ASSERT leaves that test
    // early.
    terminal::SetColorsDisabled(true);
  }

  testing_support::FakeEnvironment env_;
  testing_support::FakeHost streams_;
};

// Masking must touch the trace alone: the server gets the real form body and the caller the real
// tokens.
TEST_F(TraceTransportTest, TracesARealExchangeWithCredentialsHidden) {
  const std::string reply_body =
      R"({"access_token":"A.B.C","refresh_token":"R2","token_type":"Bearer","secretKey":"S"})";
  RawHttpServer server([&](const testing_support::ServiceRequest&) {
    return RawHttpServer::Reply("HTTP/1.1 200 OK", reply_body,
                                "Content-Type: application/json\r\n");
  });
  Request r = MakeRequest("POST", server.Url("/identity/token"),
                          "grant_type=refresh_token&refresh_token=R1&response_type=cloud_iam");
  r.header.Add("Authorization", "Basic dmM6dmM=");
  r.header.Add("Content-Type", "application/x-www-form-urlencoded");
  r.header.Add("Crn", "crn:v1:staging:public:wexor-iaas:us-east:a/1::");
  auto reply = NewTraceLoggingTransport(platform::http::NewCurlTransport(env_))->RoundTrip(r);
  ASSERT_TRUE(reply.ok()) << reply.error().Text();
  EXPECT_EQ(reply.value().body, reply_body);  // the caller reads the body unchanged

  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  // A masked header line ends in a bare line feed because the mask also takes the carriage return;
  // the other headers keep both. Content-Length is that of the body sent, not of the masked text.
  // The value of grant_type stays, since "refresh_token" is followed there by "&" and not "=".
  EXPECT_EQ(
      Steady(streams_.err.text()),
      "\nREQUEST: [TIME]\n"
      "POST /identity/token HTTP/1.1\r\n"
      "Host: " +
          host +
          "\r\n"
          "Authorization: [PRIVATE DATA HIDDEN]\n"
          "Content-Type: application/x-www-form-urlencoded\r\n"
          "Crn: crn:v1:staging:public:wexor-iaas:us-east:a/1::\r\n"
          "Content-Length: " +
          std::to_string(r.body.size()) +
          "\r\n"
          "\r\n"
          "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&response_type=cloud_iam\n"
          "\nRESPONSE: [TIME] Elapsed: Nms\n"
          "HTTP/1.1 200 OK\r\n"
          "Content-Length: " +
          std::to_string(reply_body.size()) +
          "\r\n"
          "Content-Type: application/json\r\n"
          "\r\n"
          R"({"access_token":"[PRIVATE DATA HIDDEN]","refresh_token":"[PRIVATE DATA HIDDEN]",)"
          R"("token_type":"Bearer","secretKey":"[PRIVATE DATA HIDDEN]"})"
          "\n");
  EXPECT_TRUE(server.requests().at(0).raw.ends_with("\r\n\r\n" + r.body));
}

TEST_F(TraceTransportTest, HeadingsAreBoldWhenColourIsOn) {
  terminal::SetColorsDisabled(false);
  auto fake = std::make_shared<FakeRoundTrip>();
  fake->On("GET", "http://h/x", FakeRoundTrip::Reply(204));
  ASSERT_TRUE(NewTraceLoggingTransport(fake)->RoundTrip(MakeRequest("GET", "http://h/x")).ok());
  // Only the heading words stand between the bold codes. After the blank line that ends the
  // headers comes an empty body, then the line feed that closes each dump.
  EXPECT_EQ(Steady(streams_.err.text()),
            "\n\x1b[1mREQUEST:\x1b[0m [TIME]\nGET /x HTTP/1.1\r\nHost: h\r\n\r\n\n"
            "\n\x1b[1mRESPONSE:\x1b[0m [TIME] \x1b[1mElapsed:\x1b[0m Nms\n"
            "HTTP/1.1 204 No Content\r\n\r\n\n");
}

TEST_F(TraceTransportTest, MultipartBodiesAreSentButNotShown) {
  RawHttpServer server([](const testing_support::ServiceRequest&) {
    return RawHttpServer::Reply("HTTP/1.1 200 OK", "");
  });
  // The part holds "password=x", so a body shown by mistake would also put form data into the
  // trace.
  const std::string body =
      "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\npassword=x\r\n--b--\r\n";
  Request r = MakeRequest("POST", server.Url("/upload"), body);
  r.header.Add("Content-Type", "multipart/form-data; boundary=b");
  ASSERT_TRUE(NewTraceLoggingTransport(platform::http::NewCurlTransport(env_))->RoundTrip(r).ok());
  EXPECT_TRUE(server.requests().at(0).raw.ends_with(body));
  const std::string trace = Steady(streams_.err.text());
  EXPECT_TRUE(trace.starts_with("\nREQUEST: [TIME]\nPOST /upload HTTP/1.1\r\n")) << trace;
  // One search string runs from the length to the next heading, which proves that the placeholder
  // is all that stands in the body's place.
  EXPECT_NE(trace.find("Content-Length: " + std::to_string(body.size()) +
                       "\r\n\r\n\n[MULTIPART/FORM-DATA CONTENT HIDDEN]\n\nRESPONSE:"),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("form-data; name"), std::string::npos);
}

// The inner error comes back unchanged, and comparing the whole trace shows that no RESPONSE
// heading follows.
TEST_F(TraceTransportTest, AFailedRoundTripShowsOnlyTheRequest) {
  auto fake = std::make_shared<FakeRoundTrip>();
  fake->Fail("DELETE", "https://h/x",
             base::Error::New("DELETE request to h failed: timeout exceeded"));
  auto reply = NewTraceLoggingTransport(fake)->RoundTrip(MakeRequest("DELETE", "https://h/x"));
  EXPECT_EQ(reply.error().Text(), "DELETE request to h failed: timeout exceeded");
  EXPECT_EQ(Steady(streams_.err.text()),
            "\nREQUEST: [TIME]\nDELETE /x HTTP/1.1\r\nHost: h\r\n\r\n\n");
}

TEST_F(TraceTransportTest, ARequestThatCannotBeDumpedIsStillHandedOn) {
  auto fake = std::make_shared<FakeRoundTrip>();
  fake->Fail("GET", "http://h/x", base::Error::New("refused"));
  Request r = MakeRequest("GET", "http://h/x");
  // The line break in the value would start a second header line in the dump, so dumping is
  // refused. The error "refused" can come only from the fake, which shows that the request still
  // reached it.
  r.header.Add("X-Evil", "a\r\nAuthorization: forged");
  EXPECT_EQ(NewTraceLoggingTransport(fake)->RoundTrip(r).error().Text(), "refused");
  EXPECT_EQ(streams_.err.text(),
            "An error occurred while dumping request:\nGET request to h failed: invalid value for "
            "header \"X-Evil\"\n");
}

// The elapsed time shown, in whole milliseconds, is at least the inner
// round trip's and at most the whole traced call's.
TEST_F(TraceTransportTest, ElapsedTimeCoversTheRoundTrip) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  steady_clock::duration inner{};
  auto fake = std::make_shared<FakeRoundTrip>();
  fake->On("GET", "http://h/", [&inner](const Request&) {
    const auto start = steady_clock::now();
    // Sleeping at least 10 ms keeps the lower bound above zero, so a trace that showed 0ms would
    // fail.
    std::this_thread::sleep_for(milliseconds(10));
    inner = steady_clock::now() - start;
    return base::Result<platform::http::Response>(FakeRoundTrip::Reply(200, "ok"));
  });
  const auto start = steady_clock::now();
  ASSERT_TRUE(NewTraceLoggingTransport(fake)->RoundTrip(MakeRequest("GET", "http://h/")).ok());
  const auto whole = steady_clock::now() - start;
  int ms = 0;
  ASSERT_TRUE(RE2::PartialMatch(streams_.err.text(), R"(Elapsed: (\d+)ms\n)", &ms));
  // The inner time is rounded down and the whole time up, so the check holds however the trace
  // rounds. With 10.4 ms inside and 11.2 ms in all, 10, 11 and 12 pass.
  EXPECT_GE(ms, duration_cast<milliseconds>(inner).count());
  EXPECT_LE(ms, std::chrono::ceil<milliseconds>(whole).count());
}

TEST_F(TraceTransportTest, LargeBodiesAndFileTraces) {
  testing_support::TempDir dir;
  const std::string path = dir.File("trace.log");
  platform::RealFileSystem files;
  // The copied host keeps the fake streams and changes only the file system, so the trace goes to
  // disk while the error stream can still be checked for stray output.
  platform::Host on_disk = streams_.host;
  on_disk.files = &files;
  SetActiveTraceLogger(NewLogger(path, on_disk));
  std::string big(1024 * 1024, 'x');
  // The secret stands after 1 MiB of filler, so it is hidden only if the body is scanned to its
  // end.
  big += R"("apikey":"k"})";
  auto fake = std::make_shared<FakeRoundTrip>();
  fake->On("PUT", "http://h/big", FakeRoundTrip::Reply(200, big));
  auto reply = NewTraceLoggingTransport(fake)->RoundTrip(MakeRequest("PUT", "http://h/big", big));
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value().body, big);
  const std::string trace = testing_support::ReadTextFile(path);
  // The body appears in both the request and the response, and each mask is 20 characters longer
  // than the "k" it replaces, so neither copy can have been cut short.
  EXPECT_GT(trace.size(), 2 * big.size());
  EXPECT_EQ(trace.find(R"("apikey":"k")"), std::string::npos);
  EXPECT_TRUE(trace.ends_with(R"(x"apikey":"[PRIVATE DATA HIDDEN]"})"
                              "\n"));
  EXPECT_EQ(streams_.err.text(), "");
}

TEST_F(TraceTransportTest, NothingIsWrittenWhileTheTraceIsOff) {
  // Replaces the fixture's logger with none, which turns the trace off; the exchange itself must
  // still work.
  SetActiveTraceLogger(nullptr);
  auto fake = std::make_shared<FakeRoundTrip>();
  fake->On("GET", "http://h/", FakeRoundTrip::Reply(200, "body"));
  auto reply = NewTraceLoggingTransport(fake)->RoundTrip(MakeRequest("GET", "http://h/"));
  EXPECT_EQ(reply.value().body, "body");
  EXPECT_EQ(streams_.err.text(), "");
}

// There is no transport to fall back on: without one nothing is sent.
TEST_F(TraceTransportTest, WithoutATransportTheRequestFails) {
  // The fixture's logger is active here, so the empty error stream shows that the request is not
  // even dumped when there is no transport.
  auto reply = NewTraceLoggingTransport(nullptr)->RoundTrip(MakeRequest("GET", "http://h/x"));
  EXPECT_EQ(reply.error().Text(), "GET request to h failed: no HTTP transport");
  EXPECT_EQ(streams_.err.text(), "");
}

}  // namespace
}  // namespace sdk::skyrel::trace
