/*
 * Prepares and checks end-to-end runs of the program against a fake service. SetUp writes the host
 * configuration into the temporary home, Run starts the program there, and the Expect methods
 * compare its result, while OnlyRequest examines what reached the service. SampleServiceTest
 * serves sample data as well and checks success within its own Run.
 */
#include "support/service_commands.hpp"

#include "support/fake_service_samples.hpp"

namespace testing_support {

std::string Progress(std::string_view start) {
  return std::string(start) + " under account Sample Account as user user@example.com...\n";
}

std::string Failed(std::string_view message) { return "FAILED\n" + std::string(message) + "\n\n"; }

// `message` goes into the JSON unescaped, so a quote or backslash in it must already be written as
// JSON wants it.
ServiceReply ErrorReply(int status, std::string_view message) {
  return JsonReply(status, R"({"code": )" + std::to_string(status) +
                               R"(, "description": "d", "error": "e", "message": ")" +
                               std::string(message) + R"("})");
}

void ServiceCommandsTest::SetUp() {
  ASSERT_TRUE(service_.listening());
  // The stored files take session_ as it is now, while OnlyRequest compares with its later value;
  // changing it in a test body means writing the configuration again.
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
}

ProgramResult ServiceCommandsTest::Run(const std::vector<std::string>& args,
                                       ProgramHome::Output output) {
  return home_.Run(args, {{"WCLOUD_LOCAL", "1"}, {"HTTPS_PROXY", "http://127.0.0.1:9"}}, {},
                   output);
}

ServiceRequest ServiceCommandsTest::OnlyRequest() {
  const std::vector<ServiceRequest> requests = service_.requests();
  EXPECT_EQ(requests.size(), 1u);
  // The expectation above does not stop the test, so an empty list must be caught before
  // requests[0].
  if (requests.empty()) return {};
  EXPECT_EQ(requests[0].Header("Authorization"), StoredToken(session_));
  EXPECT_EQ(requests[0].Header("CRN"), kSampleServiceCRN);
  return requests[0];
}

void ServiceCommandsTest::Expect(const ProgramResult& run, const std::string& out,
                                 const std::string& err, int status) {
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(run.status, status);
}

void ServiceCommandsTest::ExpectSuccess(const ProgramResult& run, const std::string& out) {
  Expect(run, out, "", 0);
}

void ServiceCommandsTest::ExpectFailure(const ProgramResult& run, const std::string& out,
                                        const std::string& err) {
  Expect(run, out, err, 1);
}

void SampleServiceTest::SetUp() {
  ASSERT_TRUE(service_.listening());
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), {}));
  ServeSampleData(service_);
}

std::string SampleServiceTest::Run(const std::vector<std::string>& args) {
  const ProgramResult result = home_.Run(args, {{"WCLOUD_LOCAL", "1"}});
  // Prints both streams on a wrong status, since the caller gets only standard output.
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  return result.out;
}

}  // namespace testing_support
