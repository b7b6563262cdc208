/*
 * Tests what the command handlers share: building a handler, progress lines, authorised calls to
 * the service, fetching a list one by one, tables, JSON and failures. Most tests use a probe
 * handler whose streams, context and scripted service come from the fixture, so they queue
 * replies, call one helper and compare the captured text or the recorded requests. The first test
 * builds its handler by hand instead, to look at what a new handler holds and when it first sends
 * something.
 */
#include "plugin/commands/frame/frame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/open_stacks/open_stacks_client.hpp"
#include "client/w_cloud_tenants_ssh_keys/w_cloud_tenants_ssh_keys_client.hpp"
#include "client/w_cloud_w_vm_instances/w_cloud_w_vm_instances_client.hpp"
#include "plugin/cli/app.hpp"
#include "support/colors.hpp"
#include "support/fake_round_trip.hpp"
#include "support/fake_service_samples.hpp"
#include "support/fakes.hpp"
#include "support/handler_fixture.hpp"

namespace plugin::commands::frame {
namespace {

using sdk::skyrel::terminal::EntityNameColor;
using testing_support::JsonReply;
namespace vms = client::w_cloud_w_vm_instances;
namespace keys = client::w_cloud_tenants_ssh_keys;

using testing_support::kSampleInstances;

// Adds nothing to Handler, so whatever the tests see is the shared behaviour and not that of a
// particular command.
struct Probe : Handler {};

// The flag is present in both cases and only its value differs, so a false value has to count as
// no JSON.
cli::Invocation WithJSON(bool json) {
  return cli::Invocation("probe", {}, {{"json", cli::FlagValue(json)}});
}

class FrameTest : public ::testing::Test, public testing_support::HandlerFixture {
 protected:
  // Keeps pointing at the fixture's context, so a test can change that context after the probe is
  // made and the next call sees the change.
  Probe probe = Make<Probe>();
};

// Two handlers built from the same UI and context share neither client nor transport.
TEST(NewHandlerTest, EachHandlerHoldsAClientOfItsOwnAndBuildingItSendsNothing) {
  testing_support::ScriptedInput in;
  testing_support::CapturedStream out, err;
  std::unique_ptr<sdk::skyrel::terminal::UI> ui = sdk::skyrel::terminal::NewUI(in, out, err);
  // Declared before the probe, which keeps plain pointers to the UI and the context; both must
  // outlive it.
  testing_support::FakePluginContext context;
  (void)context.fakes.env.Set("WCLOUD_LOCAL", "1");
  const std::shared_ptr<testing_support::FakeRoundTrip>& fake = context.fakes.round_trip;
  const Probe probe = NewHandler<Probe>(*ui, context);
  EXPECT_EQ(probe.UI, ui.get());
  EXPECT_EQ(probe.Context, &context);
  EXPECT_NE(probe.Client.OpenStacks, nullptr);
  EXPECT_NE(NewHandler<Probe>(*ui, context).Client.Transport, probe.Client.Transport);
  // Two handlers have been built by now, and neither has contacted the service.
  EXPECT_TRUE(fake->requests().empty());
  fake->On("GET", "http://localhost:8080/broker/v1/openstacks",
           testing_support::FakeRoundTrip::Reply(200, R"({"openStacks": []})"));
  // Goes straight to the generated client without the handler's Call, so no parameters are
  // completed and no authorisation is added. The single recorded request shows that the client
  // does use the fake transport.
  EXPECT_TRUE(probe.Client.OpenStacks->ServiceBrokerOpenstacksGet(nullptr, nullptr).ok());
  EXPECT_EQ(fake->requests().size(), 1u);
}

TEST_F(FrameTest, ProgressLineShowsAccountUserAndItsValuesInTheEntityNameColour) {
  testing_support::ScopedColors colors(true);
  // Only InstanceID is passed in; the account and the user are filled in from the handler's
  // context.
  probe.Progress("Doing {{.InstanceID}} under account {{.AccountName}} as user {{.Username}}...",
                 {{"InstanceID", "i-1"}});
  EXPECT_EQ(out.text(), "Doing " + EntityNameColor("i-1") + " under account " +
                            EntityNameColor("Sample Account") + " as user " +
                            EntityNameColor("user@example.com") + "...\n");
  out.Clear();
  probe.ProgressUnlessJSON(WithJSON(true), "Listing {{.AccountName}}");
  EXPECT_EQ(out.text(), "");
  probe.ProgressUnlessJSON(WithJSON(false), "Listing {{.AccountName}}");
  EXPECT_EQ(out.text(), "Listing " + EntityNameColor("Sample Account") + "\n");
}

// None and too many give the same empty result, so a caller cannot tell them apart and treats both
// as wrong usage.
TEST_F(FrameTest, OneArgumentMeansExactlyOne) {
  EXPECT_EQ(Handler::OneArgument(cli::Invocation("x", {"a"}, {})), "a");
  EXPECT_EQ(Handler::OneArgument(cli::Invocation("x", {}, {})), std::nullopt);
  EXPECT_EQ(Handler::OneArgument(cli::Invocation("x", {"a", "b"}, {})), std::nullopt);
}

TEST_F(FrameTest, CallCompletesTheParametersAndAuthorisesEachRequest) {
  service.Expect("GET", std::string(kSampleInstances) + "/i-1",
                 JsonReply(200, R"({"status": "ACTIVE"})"));
  service.Expect("GET", "/wcloud/v1/tenants/5a1e0c2d9b/sshkeys", JsonReply(200, "{}"));
  // The caller sets just the instance identifier. Call adds the rest from the context, such as the
  // cloud instance in this path and the tenant in the path of the key listing below.
  const auto got = probe.Call(probe.Client.WCloudwVMInstances, &vms::Client::WcloudWvminstancesGet,
                              vms::WcloudWvminstancesGetParams{}.WithWvmInstanceID("i-1"));
  // Has to be an ASSERT, as the value read next exists only when the call succeeded.
  ASSERT_TRUE(got.ok()) << got.error().Text();
  EXPECT_EQ(PayloadOf(got.value())->Status, "ACTIVE");
  const auto listed =
      probe.Call(probe.Client.WCloudTenantsSSHKeys, &keys::Client::WcloudTenantsSshkeysGetall,
                 keys::WcloudTenantsSshkeysGetallParams{});
  ASSERT_TRUE(listed.ok()) << listed.error().Text();
  for (const testing_support::ServiceRequest& r : service.requests()) {
    EXPECT_EQ(r.Header("Authorization"), "Bearer test-token") << r.target;
    EXPECT_EQ(r.Header("CRN"), testing_support::kSampleServiceCRN) << r.target;
  }
}

TEST_F(FrameTest, CallWithoutATargetSendsNothingAndReturnsTheReason) {
  testing_support::MemoryPluginConfig empty("{}");
  // The probe already exists at this point, so the failure also shows that the target is looked up
  // when the call is made. The replacement is a local and has to live until the call returns.
  context.plugin_config = &empty.config();
  const auto got = probe.Call(probe.Client.WCloudwVMInstances, &vms::Client::WcloudWvminstancesGet,
                              vms::WcloudWvminstancesGetParams{}.WithWvmInstanceID("i-1"));
  EXPECT_EQ(got.error().Text(), "Unable to get CRN - it is empty");
  // The missing target is found before anything is sent, so the service never sees a half-filled
  // request.
  EXPECT_TRUE(service.requests().empty());
}

// With --json the warnings leave standard output to the JSON: the same
// lines on standard error.
TEST_F(FrameTest, FetchEachWarnsForWhatItCannotFetchAndKeepsTheRestInOrder) {
  const std::string warnings = "Unable to fetch -\nUnable to fetch b%d\n";
  for (bool json : {false, true}) {
    out.Clear();
    err.Clear();
    // Three replies for four entries: the one without an identifier is warned about with a dash
    // and is not requested. The identifier b%d is escaped in the path but appears as typed in its
    // warning.
    service
        .Expect("GET", std::string(kSampleInstances) + "/a",
                JsonReply(200, R"({"serverName": "A"})"))
        .Expect("GET", std::string(kSampleInstances) + "/b%25d", JsonReply(500, "{}"))
        .Expect("GET", std::string(kSampleInstances) + "/c",
                JsonReply(200, R"({"serverName": "C"})"));
    const auto fetched = probe.FetchEach(
        WithJSON(json), {"a", std::nullopt, "b%d", "c"}, "Unable to fetch {{.InstanceID}}",
        "InstanceID", [this](const std::string& id) {
          // Runs only for entries that have an identifier; an error returned here becomes a
          // warning and does not end the loop.
          return probe.Call(probe.Client.WCloudwVMInstances, &vms::Client::WcloudWvminstancesGet,
                            vms::WcloudWvminstancesGetParams{}.WithWvmInstanceID(id));
        });
    // Two of four remain, with no gaps left for the failed ones, so positions in the result do not
    // match positions in the input.
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0]->ServerName, "A");
    EXPECT_EQ(fetched[1]->ServerName, "C");
    EXPECT_EQ(out.text(), json ? "" : warnings) << json;
    EXPECT_EQ(err.text(), json ? warnings : "") << json;
  }
}

TEST_F(FrameTest, TablesPrintTheirHeadingLineEvenWithoutRows) {
  // Each cell is followed by three blanks, the last one included, which is why the expected lines
  // end in blanks.
  probe.PrintList({"ID", "Name"}, {});
  EXPECT_EQ(out.text(), "ID   Name   \n");
  out.Clear();
  probe.PrintDetail({{"Name", "x"}, {"Console URL", ""}});
  // Console URL, 11 characters, sets the first column to 14 with its three blanks. An empty value
  // adds only its own three, so that line and the blank heading line are both 17 long.
  EXPECT_EQ(out.text(),
            "                 \n"
            "Name          x   \n"
            "Console URL      \n");
}

TEST_F(FrameTest, JSONIsIndentedByFourBlanksWithMarkupCharactersEscaped) {
  models::WVMInstanceConsole console;
  console.ConsoleURL = "https://c/?a=<1>&b";
  EXPECT_FALSE(probe.WriteJSON(console));
  EXPECT_EQ(out.text(), "{\n    \"consoleURL\": \"https://c/?a=\\u003c1\\u003e\\u0026b\"\n}\n");
}

TEST_F(FrameTest, FailuresWithAndWithoutTheFailureHeading) {
  const base::Error error = base::Error::New("[GET /x][500] down");
  // FailGot prints the failure itself, on standard output, and hands back an error that carries
  // nothing but the exit status.
  const base::Error plain = probe.FailGot(error);
  EXPECT_EQ(out.text(), "FAILED\n[GET /x][500] down\n\n");
  EXPECT_EQ(err.text(), "");
  out.Clear();
  // The heading is printed as it is, never read as a format.
  const base::Error headed = probe.FailGotUnder("Unable to read 100% of it", error);
  // The heading goes to standard error and the error's own text to standard output, each under a
  // FAILED line of its own.
  EXPECT_EQ(err.text(), "FAILED\nUnable to read 100% of it\n\n");
  EXPECT_EQ(out.text(), "FAILED\n[GET /x][500] down\n\n");
  for (const base::Error& e : {plain, headed}) {
    ASSERT_NE(e.As<cli::ExitError>(), nullptr);
    EXPECT_EQ(e.As<cli::ExitError>()->status(), 1);
    // The text is empty because it has been printed already; passing it on would show the same
    // failure twice.
    EXPECT_EQ(e.Text(), "");
  }
}

}  // namespace
}  // namespace plugin::commands::frame
