// Every kind of output ends the run as failed when standard output cannot
// take it, the same way for all of them.

#include <gtest/gtest.h>

#include "support/service_commands.hpp"

namespace {

using testing_support::ProgramHome;
using testing_support::ProgramResult;

class StandardOutputTest : public testing_support::SampleServiceTest {
 protected:
  ProgramResult RunInto(ProgramHome::Output output, const std::vector<std::string>& args) {
    return home_.Run(args, {{"WCLOUD_LOCAL", "1"}}, {}, output);
  }
};

TEST_F(StandardOutputTest, AFailedWriteEndsTheRunWithStatus1) {
  struct Case {
    const char* output;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a table", {"instances"}},
      {"messages",
       {"image-export", "img-orvos-72", "--bucket", "backups", "--region", "us-east",
        "--access-key", "AK", "--secret-key", "SK"}},
      {"help", {"help", "instance-create"}},
      {"the metadata answer", {"SendMetadata"}},
      {"JSON", {"instances", "--json"}},
  };
  for (const Case& c : cases) {
    // The full device says why; a reader that has gone needs no telling.
    const ProgramResult full = RunInto(ProgramHome::Output::kFullDevice, c.args);
    EXPECT_EQ(full.status, 1) << c.output;
    EXPECT_EQ(full.err, "write error: no space left on device\n") << c.output;
    const ProgramResult closed = RunInto(ProgramHome::Output::kClosedPipe, c.args);
    EXPECT_EQ(closed.status, 1) << c.output;
    EXPECT_EQ(closed.err, "") << c.output;
  }
}

}  // namespace
