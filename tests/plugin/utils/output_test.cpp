/*
 * Checks the last step of a command: reporting a failure or writing JSON to the user interface.
 * The failure functions print the message on standard output, trace it and return an ExitError of
 * status 1, while the JSON functions return an error only if the value or the write failed. The
 * tests read the captured output and the captured trace side by side. Further tests cover
 * terminals, where control characters are escaped, and large values, which are written in pieces.
 */
#include "plugin/utils/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "client/w_cloud_volumes/w_cloud_volumes_responses.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_responses.hpp"
#include "models/catalog.hpp"
#include "models/open_stack.hpp"
#include "models/ssh_key.hpp"
#include "models/w_vm_instance.hpp"
#include "platform/console.hpp"
#include "plugin/cli/app.hpp"
#include "sdk/common/rest/client.hpp"
#include "sdk/skyrel/authentication/token.hpp"
#include "sdk/skyrel/trace/printer.hpp"
#include "support/allocated.hpp"
#include "support/colors.hpp"
#include "support/fakes.hpp"
#include "support/input.hpp"
#include "support/records.hpp"

namespace plugin::utils {
namespace {

using testing_support::CapturedStream;

// Connects a user interface to captured streams and sends the trace to a stream of its own, so
// that a test can tell what the user sees from what is only traced.
class OutputTest : public ::testing::Test {
 protected:
  OutputTest() : ui_(sdk::skyrel::terminal::NewUI(in_, out_, err_)) {
    sdk::skyrel::trace::SetActiveTraceLogger(
        std::make_shared<sdk::skyrel::trace::LoggerImpl>(trace_));
  }
  // The logger is shared by the process and writes to trace_. The destructor's body runs before
  // the members are destroyed, so the logger is detached while trace_ still exists.
  ~OutputTest() override { sdk::skyrel::trace::SetActiveTraceLogger(nullptr); }

  // The error carries a status but no text, because the message has been shown already and must
  // not be printed again by the caller.
  static void ExpectExitStatusOne(const base::Error& e) {
    const cli::ExitError* exit = e.As<cli::ExitError>();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->status(), 1);
    EXPECT_EQ(exit->Text(), "");
  }

  testing_support::ScriptedInput in_;
  CapturedStream out_, err_, trace_;
  // Declared last, so that the streams it was made from are built before it and destroyed after
  // it.
  std::unique_ptr<UI> ui_;
};

TEST_F(OutputTest, FailWithErrorPrintsOnStandardOutputAndTraces) {
  testing_support::ScopedColors colors(true);
  // The percent sign shows that the message is printed as it is and not read as a format.
  ExpectExitStatusOne(FailWithError("Something 100% wrong", *ui_));
  EXPECT_EQ(out_.text(), "\x1b[31;1mFAILED\x1b[0m\nSomething 100% wrong\n\n");
  EXPECT_EQ(err_.text(), "");
  EXPECT_EQ(trace_.text(), "Failing with error:  Something 100% wrong\n");
}

// The failure's text may hold what the service sent: a terminal shows its
// control characters.
TEST_F(OutputTest, OnATerminalTheFailureShowsItsControlCharacters) {
  testing_support::ScopedColors colors(true);
  ::platform::ColorCapableWriter terminal(out_, /*is_terminal=*/true);
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in_, terminal, err_);
  ExpectExitStatusOne(FailWithError("[GET /x][500]  &{Message:bad\x1b[2J\r}", *ui));
  EXPECT_EQ(out_.text(),
            "\x1b[31;1mFAILED\x1b[0m\n[GET /x][500]  &{Message:bad\\u001b[2J\\u000d}\n\n");
}

// The re-login message stands for a reply of status 401 alone, whichever
// client read it; any other failure shows its own text, "401" in it or not.
TEST_F(OutputTest, FailGotErrorShowsTheReloginMessageForA401ReplyAlone) {
  const std::string relogin =
      "Failed to authenticate to Velto Cloud Wexor Infrastructure Service. Please try logging "
      "into the CLI again.";
  // Builds the error of a declared reply. The code in the payload is taken from the response type
  // itself, so the chosen type alone decides the status.
  const auto record = [](auto response, std::string message) {
    models::Error payload;
    payload.Code = response.Code();
    payload.Message = std::move(message);
    response.Payload = std::move(payload);
    return base::Error(std::make_shared<const decltype(response)>(std::move(response)));
  };
  // Builds the error of a reply whose status the client has no type for.
  const auto undeclared = [](int status) {
    ::platform::http::Response reply;
    reply.status_code = status;
    return client::NewUnexpectedStatus(reply);
  };
  namespace vm = client::w_cloud_w_vm_instances;
  namespace rest = sdk::common::rest;
  using sdk::skyrel::authentication::ServerError;
  struct Case {
    const char* what;
    base::Error error;
    bool relogin;
  };
  // The rows that expect the re-login message cover the different error types that can carry a
  // status of 401, also as the cause inside a wrapping error. The others contain "401" in an id, a
  // quota, a code or a size, or have another status, so a search of the text would get them wrong.
  const Case cases[] = {
      {"a declared 401",
       record(client::w_cloud_volumes::WcloudWvminstancesVolumesDeleteUnauthorized(), "expired"),
       true},
      {"an undeclared 401", undeclared(401), true},
      {"the REST client's 401", base::Error::Make<rest::ErrorResponse>(401, "expired"), true},
      {"the identity service's 401", base::Error::Make<ServerError>(401, "BXNIM0415E", "expired"),
       true},
      {"the identity service's rejected token in a 401",
       base::Error::Make<sdk::skyrel::authentication::InvalidTokenError>("expired", 401), true},
      {"a message of its own around a 401",
       base::Error::Wrap("failed getting openstacks: " + undeclared(401).Text(), undeclared(401)),
       true},
      {"a 404 of an id with 401 in it",
       record(vm::WcloudWvminstancesGetNotFound(), "instance inst-4010 not found"), false},
      {"a 500 naming a quota of 401",
       record(vm::WcloudWvminstancesGetInternalServerError(), "quota of 401 cores reached"), false},
      {"an undeclared 403", undeclared(403), false},
      {"the REST client's 403 with 401 in its body",
       base::Error::Make<rest::ErrorResponse>(403, "forbidden 401"), false},
      {"the identity service's 400 naming 401",
       base::Error::Make<ServerError>(400, "BXNIM0401E", "trace 7f401a"), false},
      {"the identity service's rejected token in a 400",
       base::Error::Make<sdk::skyrel::authentication::InvalidTokenError>("401 chars", 400), false},
      {"a message of its own around a 404 naming 401",
       base::Error::Wrap("failed getting openstacks: 401", undeclared(404)), false},
      {"a failure of no reply naming a size", base::Error::New("image of 4010 MB is too large"),
       false},
  };
  for (const Case& c : cases) {
    out_.Clear();
    ExpectExitStatusOne(FailGotError(c.error, *ui_));
    // When the message is replaced, the error's own text is not printed at all.
    EXPECT_EQ(out_.text(), "FAILED\n" + (c.relogin ? relogin : c.error.Text()) + "\n\n") << c.what;
  }
}

TEST_F(OutputTest, WriteJSONTextAddsOneLineEnd) {
  // "null\n" already ends its line and must not get a second line end; the other two get one.
  for (const char* text : {"[]", "null\n", "{\n    \"a\": 1\n}"}) {
    out_.Clear();
    EXPECT_FALSE(WriteJSONText(std::string(text), *ui_));
    EXPECT_EQ(out_.text(), std::string(text).ends_with('\n') ? text : text + std::string("\n"));
  }
  out_.Clear();
  // An empty text writes nothing, not even the line end.
  EXPECT_FALSE(WriteJSONText(std::string(), *ui_));
  EXPECT_EQ(out_.text(), "");
  EXPECT_EQ(trace_.text(), "");
}

TEST_F(OutputTest, WriteJSONTextFailuresEndWithStatusOne) {
  // An error handed in instead of a text is traced, and standard output stays empty, so a reader
  // of the output never meets half a document.
  ExpectExitStatusOne(WriteJSONText(base::Error::New("json: unsupported value: NaN"), *ui_));
  EXPECT_EQ(trace_.text(), "Unable to unmarshal JSON response:\n json: unsupported value: NaN\n");
  EXPECT_EQ(out_.text(), "");

  trace_.Clear();
  out_.FailWrites();
  ExpectExitStatusOne(WriteJSONText(std::string("[]"), *ui_));
  // Only the prefix is compared, since the reason after it comes from the stream.
  EXPECT_NE(trace_.text().find("Unable to write to UI:\n "), std::string::npos) << trace_.text();
}

// On a terminal, DEL and the C1 controls that the service sent, in keys and
// values, are written as escapes (the same JSON); into a pipe or a file the
// bytes stay as they came.
TEST_F(OutputTest, OnATerminalJSONEscapesDELAndC1Controls) {
  // The bytes c2 80 and c2 9f are the first and last C1 controls, U+0080 and U+009F. The bytes c2
  // a0 are U+00A0, one past the range, which must stay as it is on a terminal too.
  const base::json::Value value = base::json::Value::MakeObject(
      {{"k\x7f", base::json::Value::String("a\xc2\x9bH\xc2\x80\xc2\x9f\xc2\xa0<")}});
  const std::string raw = "{\n    \"k\x7f\": \"a\xc2\x9bH\xc2\x80\xc2\x9f\xc2\xa0\\u003c\"\n}\n";
  const std::string escaped =
      "{\n    \"k\\u007f\": \"a\\u009bH\\u0080\\u009f\xc2\xa0\\u003c\"\n}\n";
  for (const bool terminal : {false, true}) {
    ::platform::ColorCapableWriter writer(out_, terminal);
    std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in_, writer, err_);
    out_.Clear();
    EXPECT_FALSE(WriteJSON(value, *ui));
    // The text is passed without its final line end, which WriteJSONText adds again. Both
    // functions must therefore give the same bytes, and the output holds them twice.
    EXPECT_FALSE(WriteJSONText(raw.substr(0, raw.size() - 1), *ui));
    EXPECT_EQ(out_.text(), terminal ? escaped + escaped : raw + raw) << terminal;
  }
}

TEST_F(OutputTest, WriteJSONOfRecordsListsAndAbsentValues) {
  EXPECT_FALSE(WriteJSON(std::vector<models::SSHKey>{}, *ui_));
  // An absent record is written as null, while an empty list is written as [].
  EXPECT_FALSE(WriteJSON(std::optional<models::OpenStackInfo>{}, *ui_));
  models::SSHKey key;
  key.Name = "<a&b>";
  key.SSHKey = "ssh-rsa AAAA";
  EXPECT_FALSE(WriteJSON(std::vector<models::SSHKey>{key}, *ui_));
  EXPECT_EQ(out_.text(),
            "[]\nnull\n[\n    {\n        \"name\": \"\\u003ca\\u0026b\\u003e\",\n"
            "        \"sshKey\": \"ssh-rsa AAAA\"\n    }\n]\n");
}

TEST_F(OutputTest, WriteJSONToAClosedOutputEndsWithStatusOne) {
  // The descriptor is opened only to get a valid number and then closed, so that a write to it
  // fails. Nothing may open another file in between, or the number would be in use again.
  const int fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  ::close(fd);
  platform::FdOutputStream closed(fd);
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in_, closed, err_);
  ExpectExitStatusOne(WriteJSON(std::vector<models::SSHKey>{}, *ui));
  EXPECT_EQ(trace_.text().rfind("Unable to write to UI:\n write ", 0), 0u) << trace_.text();
}

// Written as it is made, the JSON is byte for byte the text that was made
// whole before it was written.
TEST_F(OutputTest, WriteJSONWritesTheTextMadeWhole) {
  using testing_support::Read;
  // Writes the value, then makes the same JSON in one piece with ToJson and compares. The options
  // must be those WriteJSON uses: HTML characters escaped and an indent of four.
  const auto expect_whole = [&](const auto& value, std::string_view name) {
    out_.Clear();
    EXPECT_FALSE(WriteJSON(value, *ui_)) << name;
    const base::Result<std::string> whole =
        models::ToJson(value, {.escape_html = true, .indent = 4});
    ASSERT_TRUE(whole.ok()) << name;
    EXPECT_EQ(out_.text(), whole.value() + "\n") << name;
  };
  // The values are picked for their spelling: a quote, a backslash, control characters, U+2028, a
  // surrogate pair, a lone surrogate, a negative zero and a number with an exponent.
  expect_whole(Read<models::WVMInstance>(R"({
      "wvmInstanceID": "i-1", "serverName": "<web&1>\"q\\\n\t\u0001\u2028",
      "status": "ACTIVE", "creationDate": "2026-03-02T09:15:00.125Z", "progress": 0.5,
      "memory": 1e3, "processors": -0, "addresses": [{"ip": "10.0.0.1", "version": 4}, {}],
      "health": {"status": "OK", "reason": ""}, "networkIDs": [], "volumeIDs": ["v\u00e9", "\ud83d\ude00"],
      "fault": {"code": 500, "message": "caf\u00e9 \u4e2d", "details": "a\ud800z"}})"),
               "a full instance");
  // The open metadata holds numbers that a conversion could change: 18446744073709551616 is 2 to
  // the power of 64, one more than an unsigned 64-bit integer can hold.
  expect_whole(Read<models::Catalog>(R"({"services": [
      {"id": "s", "metadata": {"n": 1.50, "big": 18446744073709551616, "e": 1E+300,
                                "nested": {"z": [[], {}], "a": [{"b": null}]}, "empty": {}},
       "plans": [{"id": "p", "metadata": {"list": [1, "two", true, false, null]},
                  "schemas": {"service_instance": {"create": {"parameters": {"type": "object"}}}}}],
       "tags": [], "requires": ["x"]}, {}]})"),
               "a catalog with open values");
  expect_whole(Read<models::WVMInstanceList>(R"([{"wvmInstanceID": "a"}, null, {}])"),
               "a list with an absent entry");
  expect_whole(models::WVMInstanceList{}, "an empty list");
  expect_whole(std::optional<models::Catalog>{}, "an absent record");
  expect_whole(Read<models::Catalog>("{}"), "an empty record");
}

// A large value reaches the output in several writes, and its text is
// never held whole.
TEST_F(OutputTest, WriteJSONOfALargeValueIsWrittenInBlocks) {
  // A record takes about 85 bytes when indented, so 4000 of them make roughly 340 kB of text.
  std::vector<models::SSHKey> keys(4000);
  for (size_t i = 0; i < keys.size(); ++i) {
    keys[i] = testing_support::Read<models::SSHKey>(R"({"name": "key-)" + std::to_string(i) +
                                                    R"(", "sshKey": "ssh-rsa AAAAB3NzaC1yc2E"})");
  }
  const base::Result<std::string> whole = models::ToJson(keys, {.escape_html = true, .indent = 4});
  ASSERT_TRUE(whole.ok());
  const std::string want = whole.value() + "\n";
  // The output is checked against the expected text by this stream; capturing it whole would
  // itself take the memory that the test measures.
  testing_support::ExpectingStream stream(want);
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in_, stream, err_);
  // Taken after the expected text was made, so that text is not counted. The value is absent where
  // the allocation cannot be measured, and the limit is then not checked.
  const std::optional<size_t> before = testing_support::AllocatedBytes();
  EXPECT_FALSE(WriteJSON(keys, *ui));
  EXPECT_TRUE(stream.Matched()) << "first difference at byte " << stream.Written();
  EXPECT_GT(stream.Writes(), 1u);
  if (before) {
    // Holding the whole text would take at least want.size() bytes more, so staying under half of
    // it rules that out.
    EXPECT_LT(*stream.PeakAllocated() - *before, want.size() / 2);
  }
}

// A write that fails in the middle of a large value is reported as one of
// a small value is.
TEST_F(OutputTest, AFailedWriteOfALargeValueEndsWithStatusOne) {
  std::vector<models::SSHKey> keys(
      4000, testing_support::Read<models::SSHKey>(R"({"name": "k", "sshKey": "ssh-rsa AAAA"})"));
  // The writes fail from the first on, so nothing reaches the output, and the trace begins with
  // the same prefix as for a small value.
  out_.FailWrites(EPIPE);
  ExpectExitStatusOne(WriteJSON(keys, *ui_));
  EXPECT_EQ(trace_.text().rfind("Unable to write to UI:\n write ", 0), 0u) << trace_.text();
  EXPECT_EQ(out_.text(), "");
}

}  // namespace
}  // namespace plugin::utils
