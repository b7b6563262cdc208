#pragma once

// The fixture of the end-to-end command tests: the built program run in its
// local mode, logged in with the samples' service instance targeted, against
// the fake service on the local-mode port.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/fake_service.hpp"
#include "support/host_files.hpp"
#include "support/program.hpp"

namespace testing_support {

// "<start> under account Sample Account as user user@example.com...\n": a
// progress line of the samples' account and user.
std::string Progress(std::string_view start);
// FAILED, the message and an empty line: a failure block as printed.
std::string Failed(std::string_view message);
// The service's error record for `status` with `message`, its description
// "d" and its error "e".
ServiceReply ErrorReply(int status, std::string_view message);

class ServiceCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The program with `args`; the platform hosts are reached through a proxy
  // that refuses every connection, so no run leaves the machine.
  ProgramResult Run(const std::vector<std::string>& args,
                    ProgramHome::Output output = ProgramHome::Output::kPipe);
  // The one request the service received, checked for the credentials that
  // every request of a targeted service instance carries.
  ServiceRequest OnlyRequest();
  // The run printed `out` and `err` and ended with `status`.
  void Expect(const ProgramResult& run, const std::string& out, const std::string& err = "",
              int status = 0);

  // The run's standard output and error and its exit status, 0 or 1.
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
