#pragma once

// End-to-end tests of the service commands: the built program run in its
// local mode, logged in to the samples' account with their service instance
// targeted, against the fake service on the local-mode port.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/fake_service.hpp"
#include "support/host_files.hpp"
#include "support/program.hpp"

namespace testing_support {

// "<start> under account Sample Account as user user@example.com...\n".
std::string Progress(std::string_view start);
// The failure block: FAILED, the message and an empty line.
std::string Failed(std::string_view message);
// The service's error record with `message`, under `status`.
ServiceReply ErrorReply(int status, std::string_view message);

class ServiceCommandTest : public ::testing::Test {
 protected:
  void SetUp() override;

  ProgramResult Run(const std::vector<std::string>& args);

  // The one request the service received, checked for the credentials that
  // every request carries.
  ServiceRequest OnlyRequest();

  void ExpectSuccess(const ProgramResult& run, const std::string& out);
  void ExpectFailure(const ProgramResult& run, const std::string& out, const std::string& err = "");

  HostSession session_;
  ProgramHome home_;
  FakeService service_{FakeService::kLocalPort};
};

// The program against the fake service with its sample data, logged in with
// the samples' defaults: each run is expected to succeed without a word on
// standard error, and gives its standard output.
class SampleServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string Run(const std::vector<std::string>& args);

  ProgramHome home_;
  FakeService service_{FakeService::kLocalPort};
};

}  // namespace testing_support
