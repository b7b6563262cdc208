// Runs of the program started together, each saving into the same files.

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "support/fake_service_samples.hpp"
#include "support/host_files.hpp"
#include "support/program.hpp"

namespace {

using base::json::Value;
using testing_support::ProgramResult;

// The file's top-level object; null when it does not parse.
Value Document(const std::string& path) {
  base::Result<Value> read = base::json::Read(testing_support::ReadTextFile(path));
  return read.ok() ? read.value() : Value::Null();
}

std::string Text(const Value& object, const std::string& key) {
  const Value* member = object.is_object() ? object.Find(key) : nullptr;
  return member && member->is_string() ? member->text() : "";
}

// Sixteen service-target runs, each with a CRN of its own, started at once
// and saving into the plugin's store: every run ends with status 0 and
// says nothing on standard error, the store parses and keeps the member
// another tool put in it, and it names one of the CRNs. (The host file's
// token refreshes, which these commands make only through the platform
// services, are held to the same by TokenRefreshTest's processes.)
TEST(ConcurrentRunsTest, TargetsSetByRunsStartedTogetherAllSave) {
  constexpr int kRuns = 16;
  testing_support::ProgramHome home;
  ASSERT_TRUE(testing_support::WriteHostConfiguration(home.config_dir(), {}));
  // A member of some size, so that each save takes a while and they meet.
  const std::string foreign(512 << 10, 'x');
  ASSERT_TRUE(testing_support::WritePluginStore(
      home.config_dir(), R"({"Foreign": ")" + foreign + R"(", "ServiceCRN": ")" +
                             testing_support::kSampleServiceCRN + "\"}"));
  std::vector<std::string> crns;
  for (int i = 0; i < kRuns; ++i) {
    crns.push_back(std::string("crn:v1:velto:public:wexor-iaas:us-south:a/5a1e0c2d9b:run-") +
                   std::to_string(i) + "::");
  }
  std::vector<ProgramResult> results(kRuns);
  std::latch start(kRuns);
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i) {
    runs.emplace_back([&, i] {
      start.arrive_and_wait();
      results[i] = home.Run({"service-target", crns[i]}, {{"WCLOUD_LOCAL", "1"}});
    });
  }
  for (std::thread& run : runs) run.join();

  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(results[i].out, "Targeting service " + crns[i] + "...\n") << i;
    EXPECT_EQ(results[i].err, "") << i;
    EXPECT_EQ(results[i].status, 0) << i;
  }
  const Value store = Document(home.config_dir() + "/plugins/wexor-iaas/config.json");
  EXPECT_TRUE(Text(store, "Foreign") == foreign);
  EXPECT_EQ(std::count(crns.begin(), crns.end(), Text(store, "ServiceCRN")), 1);
  // No temporary copy left beside the store.
  EXPECT_EQ(home.Entries(),
            (std::vector<std::string>{".skyrel", ".skyrel/config.json", ".skyrel/plugins",
                                      ".skyrel/plugins/wexor-iaas",
                                      ".skyrel/plugins/wexor-iaas/config.json"}));
}

}  // namespace
