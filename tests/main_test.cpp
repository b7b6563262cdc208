// A whole run as the program's entry makes it, in a child of the test's
// process, with its allocations failing on purpose.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "plugin/plugin.hpp"
#include "sdk/i18n/i18n.hpp"
#include "sdk/plugin/runtime.hpp"
#include "sdk/skyrel/env.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "support/child.hpp"
#include "support/failing_allocations.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fakes.hpp"
#include "support/host_files.hpp"
#include "support/input.hpp"
#include "support/real_files.hpp"

namespace {

using testing_support::ChildOutput;
using testing_support::FailingAllocations;

// The service's listing of two instances, whatever is asked.
class InstancesListing : public platform::http::RoundTripper {
 public:
  base::Result<platform::http::Response> RoundTrip(const platform::http::Request&) override {
    platform::http::Header header;
    header.Set("Content-Type", "application/json");
    return testing_support::FakeRoundTrip::Reply(
        200, R"({"wvmInstances": [{"wvmInstanceID": "inst-0001", "serverName": "web-1"},
                                 {"wvmInstanceID": "inst-0002", "serverName": "db-1"}]})",
        std::move(header));
  }
};

// `instances`, logged in with the target set, on a host of real files and
// pipes, in a child, its `nth` allocation failing (counted from the start of
// the run, from 1; none for 0), with kThatOneOn every later one too. `made`,
// when given, takes the number of the run's allocations.
class WholeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::WriteHostConfiguration(config_.path(), {}));
    ASSERT_FALSE(env_.Set("VELTOCLOUD_CONFIG_HOME", config_.path()));
    ASSERT_FALSE(env_.Set("WCLOUD_LOCAL", "1"));
  }

  ChildOutput Run(size_t nth, FailingAllocations::From from, size_t* made = nullptr) {
    const std::vector<std::string> args{"instances"};
    platform::RealFileSystem files;
    testing_support::ScriptedInput in;
    const auto transports = testing_support::AllTransports(std::make_shared<InstancesListing>());
    int pipe_made[2] = {-1, -1};
    if (made && ::pipe(pipe_made) != 0) return {};
    ChildOutput result = testing_support::RunInChildWithPipes([&](int out_fd, int err_fd) {
      platform::FdOutputStream out(out_fd);
      platform::FdOutputStream err(err_fd);
      const platform::Host host{&env_, &files, &out, &err, &in, false, false, transports};
      int status;
      size_t count;
      {
        const FailingAllocations failing(nth, from);
        // The steps of the program's entry.
        status = platform::FinishRun(host, [&](const platform::Host& host) {
          sdk::skyrel::InitEnvironmentLists();
          sdk::i18n::Init();
          sdk::skyrel::terminal::Init(host);
          plugin::Init(host);
          plugin::WexorIaasCliPlugin wexor_iaas("0.1.9", "wexor-iaas");
          return sdk::plugin::StartWithArgs(wexor_iaas, host, args);
        });
        count = failing.made();
      }
      if (made) (void)!::write(pipe_made[1], &count, sizeof count);
      return status;
    });
    if (made) {
      ::close(pipe_made[1]);
      if (::read(pipe_made[0], made, sizeof *made) != sizeof *made) *made = 0;
      ::close(pipe_made[0]);
    }
    return result;
  }

  testing_support::TempDir config_;
  testing_support::FakeEnvironment env_;
};

// Memory that runs out at any allocation of a run, for one allocation or
// for good from there on, ends the run with status 1 and "out of memory"
// on standard error: never a signal (an abort while unwinding, an exception
// that escapes), never another message. What was written before stays.
TEST_F(WholeRunTest, MemoryThatRunsOutAtAnyAllocationEndsTheRunWithStatus1) {
  size_t made = 0;
  const ChildOutput normal = Run(0, FailingAllocations::From::kThatOneOnly, &made);
  ASSERT_EQ(normal.status, 0) << normal.err;
  ASSERT_EQ(normal.err, "");
  ASSERT_EQ(normal.out,
            "Listing instances under account Sample Account as user user@example.com...\n"
            "ID          Name    Path   \n"
            "inst-0001   web-1   -   \n"
            "inst-0002   db-1    -   \n");
  ASSERT_GT(made, 100u);

  // Every allocation near the start and the end of the run, where it ends
  // and unwinds, and a spread between.
  std::vector<size_t> points;
  const size_t step = std::max<size_t>(1, made / 50);
  for (size_t n = 1; n <= made; n += n < 10 || n + 30 > made ? 1 : step) points.push_back(n);
  std::vector<std::string> wrong;  // the runs that ended otherwise
  for (const auto from :
       {FailingAllocations::From::kThatOneOnly, FailingAllocations::From::kThatOneOn}) {
    const char* mode = from == FailingAllocations::From::kThatOneOn ? " on" : " only";
    for (const size_t n : points) {
      const ChildOutput run = Run(n, from);
      if (run.status != 1 || run.err != "out of memory\n" || !normal.out.starts_with(run.out)) {
        wrong.push_back(std::to_string(n) + mode + ": status " + std::to_string(run.status) + ", " +
                        run.err.substr(0, 200));
      }
    }
  }
  EXPECT_THAT(wrong, ::testing::IsEmpty()) << "of " << made << " allocations";
}

}  // namespace
