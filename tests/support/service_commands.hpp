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
  ProgramResult Run(const std::vector<std::string>& args);
  // The one request the service received, checked for the credentials that
  // every request of a targeted service instance carries.
  ServiceRequest OnlyRequest();
  // The run printed `out` and `err` and ended with `status`.
  void Expect(const ProgramResult& run, const std::string& out, const std::string& err = "",
              int status = 0);

  HostSession session_;
  ProgramHome home_;
  FakeService service_{FakeService::kLocalPort};
};

}  // namespace testing_support
