#include "plugin/commands/frame/steps.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "support/colors.hpp"
#include "support/fake_service_samples.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::frame {
namespace {

namespace probes = client::w_cloud_w_vm_instances;
using Probes = probes::Client;
using sdk::skyrel::terminal::EntityNameColor;
using testing_support::Command;
using testing_support::JsonReply;

struct SteppedProbe : Handler {};

std::vector<Column<models::WVMInstance>> ProbeColumns() {
  using models::WVMInstance;
  return {{"Name", Field(&WVMInstance::ServerName, utils::PAtoA)},
          {"Status", Field(&WVMInstance::Status, utils::PAtoA)}};
}

// A show step over server instances: its name and status under their
// headings.
constexpr Showing<&Probes::WcloudWvminstancesGet> ProbeShow(std::string_view failure, Shown shown,
                                                            Layout layout) {
  return {
      .required = "Probe ID is required",
      .progress = {"Getting probe {{.ProbeID}} as {{.Username}}", "ProbeID"},
      .shown = shown,
      .failure = failure,
      .id = &probes::WcloudWvminstancesGetParams::WvmInstanceID,
      .columns = ProbeColumns,
      .layout = layout,
  };
}

constexpr Deletion<&Probes::WcloudWvminstancesDelete> ProbeDelete(std::string_view failure) {
  return {
      .required = "Probe ID is required",
      .progress = {"Deleting probe {{.ProbeID}} as {{.Username}}", "ProbeID"},
      .failure = failure,
      .id = &probes::WcloudWvminstancesDeleteParams::WvmInstanceID,
      .missing = "Probe deletion failure",
      .done = {"Probe {{.Done}} is deleted.", "Done"},
  };
}

class StepsTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  // The step's standard output and error, and whether it failed.
  template <class Step>
  std::string Run(Step step, const cli::Invocation& invocation) {
    out.Clear();
    err.Clear();
    const base::Error e = step(invocation);
    return out.text() + "|" + err.text() + (e ? "|failed" : "|ok");
  }
  auto Showing(std::string_view failure = {}, Shown shown = Shown::kColoured,
               Layout layout = Layout::kDetail) {
    return [=, this](const cli::Invocation& invocation) {
      return RunShow(probe, invocation, ProbeShow(failure, shown, layout));
    };
  }
  auto Deleting(std::string_view failure = {}) {
    return [=, this](const cli::Invocation& invocation) {
      return RunDelete(probe, invocation, ProbeDelete(failure));
    };
  }

  SteppedProbe probe = Make<SteppedProbe>();
  const std::string probe_1 = std::string(testing_support::kSampleInstances) + "/p-1";
};

// None or several arguments fail before any line or request, for both steps.
TEST_F(StepsTest, ShowAndDeleteNeedExactlyOneArgument) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    EXPECT_EQ(Run(Showing(), Command(args)), "FAILED\nProbe ID is required\n\n||failed");
    EXPECT_EQ(Run(Deleting(), Command(args)), "FAILED\nProbe ID is required\n\n||failed");
  }
  EXPECT_TRUE(service.requests().empty());
}

// The progress line shows the argument as the step declares and is left
// out with --json; the argument reaches the service in the declared
// parameter; the record prints under the columns in the declared layout, or
// as JSON by itself, not the reply around it.
TEST_F(StepsTest, ShowPrintsTheRecordAsDeclared) {
  testing_support::ScopedColors colors(true);
  const std::string user = EntityNameColor("user@example.com");
  models::WVMInstance record;
  record.ServerName = "probe";
  record.Status = "ACTIVE";
  const auto columns = ProbeShow({}, Shown::kColoured, Layout::kDetail).columns();
  probe.PrintDetail(columns, record);
  const std::string detail = out.text();
  out.Clear();
  probe.PrintTable(columns, std::vector<std::optional<models::WVMInstance>>{record});
  const std::string table = out.text();
  out.Clear();
  EXPECT_FALSE(probe.WriteJSON(std::optional<models::WVMInstance>(record)));
  const std::string json = out.text();

  const struct {
    Shown shown;
    Layout layout;
    bool json;
    std::string out;
  } cases[] = {
      {Shown::kColoured, Layout::kDetail, false,
       "Getting probe " + EntityNameColor("p-1") + " as " + user + "\n" + detail},
      {Shown::kAsTyped, Layout::kTable, false, "Getting probe p-1 as " + user + "\n" + table},
      {Shown::kColoured, Layout::kTable, true, json},
  };
  for (const auto& c : cases) {
    service.Expect("GET", probe_1,
                   JsonReply(200, R"({"serverName": "probe", "status": "ACTIVE"})"));
    std::map<std::string, cli::FlagValue, std::less<>> flags;
    if (c.json) flags.emplace("json", true);
    EXPECT_EQ(Run(Showing({}, c.shown, c.layout), Command({"p-1"}, flags)), c.out + "||ok");
  }
}

// A failed call is reported after the progress line, under the step's
// failure heading on standard error when it declares one.
TEST_F(StepsTest, AFailedCallIsShownUnderTheDeclaredHeading) {
  const std::string progress[] = {"Getting probe p-1 as user@example.com\n",
                                  "Deleting probe p-1 as user@example.com\n"};
  for (const char* heading : {"", "Failed to reach the probe."}) {
    service.Expect("GET", probe_1, JsonReply(500, "{}"));
    service.Expect("DELETE", probe_1, JsonReply(500, "{}"));
    const std::string shown = Run(Showing(heading), Command({"p-1"}));
    const std::string deleted = Run(Deleting(heading), Command({"p-1"}));
    const std::string err_text = *heading ? "FAILED\n" + std::string(heading) + "\n\n" : "";
    for (const auto& [got, line] :
         {std::pair{shown, progress[0]}, std::pair{deleted, progress[1]}}) {
      EXPECT_THAT(got, ::testing::StartsWith(line + "FAILED\n[")) << heading;
      EXPECT_THAT(got, ::testing::EndsWith("\n\n|" + err_text + "|failed")) << heading;
    }
  }
}

// The deletion has no --json of its own: its progress line shows even when
// one is given, and the done message shows the argument as typed, never as
// a format.
TEST_F(StepsTest, DeleteSaysOKAndTheArgumentAsTyped) {
  testing_support::ScopedColors colors(true);
  service.Expect("DELETE", std::string(testing_support::kSampleInstances) + "/p%251",
                 JsonReply(200, "{}"));
  EXPECT_EQ(Run(Deleting(), Command({"p%1"}, {{"json", true}})),
            "Deleting probe " + EntityNameColor("p%1") + " as " +
                EntityNameColor("user@example.com") + "\n" +
                sdk::skyrel::terminal::SuccessColor("OK") + "\nProbe p%1 is deleted.\n||ok");
}

constexpr Showing<& Probes::WcloudWvminstancesGet> kShow =
    ProbeShow({}, Shown::kColoured, Layout::kDetail);
constexpr Deletion<& Probes::WcloudWvminstancesDelete> kDelete = ProbeDelete({});

std::vector<std::string> StepFlagNames(const HandlerCall& call) {
  std::vector<std::string> names;
  for (const FlagRow& flag : call.StepFlags()) names.push_back(std::string(flag.name));
  return names;
}

// What a row runs: the show step reads --json alone, the delete step no
// flag at all, which is why its lines show even with --json; each runs its
// declaration.
TEST_F(StepsTest, TheRowsCallOfEachStepReadsItsOwnFlags) {
  EXPECT_THAT(StepFlagNames(Show(kShow)), ::testing::ElementsAre("json"));
  EXPECT_THAT(StepFlagNames(Delete(kDelete)), ::testing::IsEmpty());

  service.Expect("GET", probe_1, JsonReply(200, R"({"serverName": "probe"})"));
  const std::string shown =
      Run([this](const cli::Invocation& i) { return Show(kShow).On(probe, i); },
          Command({"p-1"}, {{"json", true}}));
  EXPECT_THAT(shown, ::testing::StartsWith("{\n"));
  EXPECT_THAT(shown, ::testing::HasSubstr(R"("serverName": "probe")"));
  EXPECT_THAT(shown, ::testing::EndsWith("}\n||ok"));
  service.Expect("DELETE", probe_1, JsonReply(200, "{}"));
  EXPECT_EQ(Run([this](const cli::Invocation& i) { return Delete(kDelete).On(probe, i); },
                Command({"p-1"}, {{"json", true}})),
            "Deleting probe p-1 as user@example.com\nOK\nProbe p-1 is deleted.\n||ok");
}

}  // namespace
}  // namespace plugin::commands::frame
