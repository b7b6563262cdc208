// Every kind of output ends the run as failed when standard output cannot
// take it, the same way for all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/fake_service_samples.hpp"
#include "support/real_files.hpp"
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

// A standard descriptor closed when the program starts is taken by nothing
// the program opens (libcurl's sockets, the trace file, the service's
// connection): a closed standard output is a failed write, a closed input
// or error stream is as good as an empty one.
TEST_F(StandardOutputTest, AClosedStandardDescriptorTakesNothingTheProgramOpens) {
  enum class Trace { kOff, kFile, kStandardError };
  struct Case {
    std::vector<int> closed;
    std::vector<std::string> args;
    Trace trace;
    int status;
    const char* err;
  };
  const char* const bad_descriptor = "write error: bad file descriptor\n";
  const Case cases[] = {
      {{0}, {"instances", "--json"}, Trace::kOff, 0, ""},
      {{2}, {"instances", "--json"}, Trace::kStandardError, 0, ""},
      {{1}, {"instances", "--json"}, Trace::kOff, 1, bad_descriptor},
      {{1}, {"instances"}, Trace::kFile, 1, bad_descriptor},
      {{1}, {"SendMetadata"}, Trace::kOff, 1, bad_descriptor},
      {{1, 2}, {"instances"}, Trace::kFile, 1, ""},
      {{0, 1, 2}, {"volumes", "--long"}, Trace::kStandardError, 1, ""},
  };
  for (const Case& c : cases) {
    const std::string trace_file = home_.home() + "/trace.log";
    std::map<std::string, std::string> env{{"WCLOUD_LOCAL", "1"}};
    if (c.trace == Trace::kFile) env["VELTOCLOUD_TRACE"] = trace_file;
    if (c.trace == Trace::kStandardError) env["VELTOCLOUD_TRACE"] = "true";
    const std::string name =
        testing::PrintToString(c.args) + " closed " + testing::PrintToString(c.closed);
    const ProgramResult open = home_.Run(c.args, {{"WCLOUD_LOCAL", "1"}});
    ASSERT_EQ(open.status, 0) << name << open.err;
    std::filesystem::remove(trace_file);

    const ProgramResult run = home_.Run(c.args, env, {}, ProgramHome::Output::kPipe, c.closed);
    EXPECT_EQ(run.status, c.status) << name;
    EXPECT_EQ(run.err, c.err) << name;
    const bool output_closed = std::ranges::find(c.closed, 1) != c.closed.end();
    EXPECT_EQ(run.out, output_closed ? "" : open.out) << name;
    if (c.trace == Trace::kFile) {
      const std::string trace = testing_support::ReadTextFile(trace_file);
      EXPECT_NE(trace.find("REQUEST:"), std::string::npos) << name << trace;
      EXPECT_EQ(trace.find(open.out), std::string::npos) << name << trace;
    }
  }
}

// Listings far larger than a pipe holds, against scripted replies.
class LargeOutputTest : public testing_support::ServiceCommandsTest {};

// A standard output made non-blocking by whoever shares it takes what a
// full pipe cannot only once the reader has made room: the program waits
// for it and every byte arrives.
TEST_F(LargeOutputTest, ANonBlockingStandardOutputIsWaitedOnUntilItTakesEverything) {
  const std::string volumes = std::string("/wcloud/v1/cloud-instances/") +
                              testing_support::kSampleCloudInstanceID + "/volumes";
  std::string reply = R"({"volumes": [)";
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    reply += (i ? "," : "") + (R"({"volumeID": "v-)" + n + R"(", "name": "data-)" + n +
                               R"(", "href": "/h/v-)" + n + R"("})");
  }
  reply += "]}";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"volumes"}, std::vector<std::string>{"volumes", "--json"}}) {
    service_.Expect("GET", volumes, testing_support::JsonReply(200, reply));
    const ProgramResult read = Run(args);
    ASSERT_EQ(read.status, 0) << read.err;
    ASSERT_GT(read.out.size(), size_t{64} << 10) << "no more than a pipe holds";
    service_.Expect("GET", volumes, testing_support::JsonReply(200, reply));
    const ProgramResult late = Run(args, ProgramHome::Output::kLateNonBlockingPipe);
    EXPECT_EQ(late.err, "") << args.size();
    EXPECT_EQ(late.status, 0) << args.size();
    EXPECT_TRUE(late.out == read.out)
        << args.size() << ": " << late.out.size() << " of " << read.out.size() << " bytes";
  }
}

}  // namespace
