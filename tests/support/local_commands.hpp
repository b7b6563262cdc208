#pragma once

// End-to-end runs of service commands: the built program in its local mode,
// logged in to the samples' account, against the fake service on
// 127.0.0.1:8080.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/fake_service.hpp"
#include "support/host_files.hpp"
#include "support/program.hpp"

namespace testing_support {

// The error body of the service, as a reply with `status`.
ServiceReply ErrorReply(int status, std::string_view message);
// What a failure prints: FAILED, the message and an empty line.
std::string Failed(std::string_view message);

class LocalCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The program with `args`; the platform hosts are reached through a proxy
  // that refuses every connection, so no run leaves the machine.
  ProgramResult Run(const std::vector<std::string>& args);

  // The one request the service received, checked for the credentials that
  // every request carries.
  ServiceRequest OnlyRequest();

  void Expect(const ProgramResult& run, const std::string& out, const std::string& err = "",
              int status = 0);

  HostSession session_;
  ProgramHome home_;
  FakeService service_{FakeService::kLocalPort};
};

}  // namespace testing_support
