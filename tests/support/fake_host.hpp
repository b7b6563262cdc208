#pragma once

// A host of fakes for code that takes the machine it runs on from the host
// it is handed: each member a plain object that the test sets up and reads.

#include <memory>

#include "platform/host.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fakes.hpp"
#include "support/input.hpp"

namespace testing_support {

// An empty environment, files in memory, captured standard streams, input
// at its end, neither standard stream a terminal, and a fake transport
// without stubs for every client. `host` points at these members (the test
// may point it elsewhere or change its terminal flags); neither is copied.
struct FakeHost {
  FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  FakeEnvironment env;
  FakeFiles files;
  CapturedStream out;
  CapturedStream err;
  ScriptedInput in;
  std::shared_ptr<FakeRoundTrip> round_trip = std::make_shared<FakeRoundTrip>();
  platform::Host host;
};

}  // namespace testing_support
