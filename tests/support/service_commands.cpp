#include "support/service_commands.hpp"

namespace testing_support {

std::string Failed(std::string_view message) { return "FAILED\n" + std::string(message) + "\n\n"; }

ServiceReply ErrorReply(int status, std::string_view message) {
  return JsonReply(status, R"({"code": )" + std::to_string(status) +
                               R"(, "description": "d", "error": "e", "message": ")" +
                               std::string(message) + R"("})");
}

void ServiceCommandsTest::SetUp() {
  ASSERT_TRUE(service_.listening());
  ASSERT_TRUE(WriteHostConfiguration(home_.config_dir(), session_));
}

ProgramResult ServiceCommandsTest::Run(const std::vector<std::string>& args) {
  return home_.Run(args, {{"WCLOUD_LOCAL", "1"}, {"HTTPS_PROXY", "http://127.0.0.1:9"}});
}

ServiceRequest ServiceCommandsTest::OnlyRequest() {
  const std::vector<ServiceRequest> requests = service_.requests();
  EXPECT_EQ(requests.size(), 1u);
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

}  // namespace testing_support
