#include "plugin/commands/frame/call.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/commands/frame/frame.hpp"
#include "support/fake_plugin_context.hpp"
#include "support/fakes.hpp"
#include "support/handler_fixture.hpp"
#include "support/input.hpp"

namespace plugin::commands::frame {
namespace {

using sdk::plugin::PluginContext;
using sdk::skyrel::terminal::UI;

// What the handler records that the probe's method ran on held.
struct Probed {
  UI* ui;
  PluginContext* context;
  std::shared_ptr<client::ClientTransport> transport;
};
std::vector<Probed> probed;

// A handler record as the handler groups make them.
struct ProbeHandler : frame::Handler {
  base::Error Get(const cli::Invocation& inv) const {
    probed.push_back({UI, Context, Client.Transport});
    return base::Error::New(inv.Args().front() + " for " + Context->UserEmail() + " on " +
                            (UI != nullptr && Client.Transport ? "its own client" : "nothing"));
  }
};

// Each run makes a handler of its own with the run's UI and context and a
// client of its own; a test hands in one that it made.
TEST(Bind, CallsTheMethodOnAHandlerMadeForTheCall) {
  const HandlerCall call = Bind<&ProbeHandler::Get>();
  // A method leaves its flags to its row.
  EXPECT_TRUE(call.StepFlags().empty());
  testing_support::ScriptedInput in;
  testing_support::CapturedStream out, err;
  std::unique_ptr<UI> ui = sdk::skyrel::terminal::NewUI(in, out, err);
  testing_support::FakePluginContext context;
  (void)context.fakes.env.Set("WCLOUD_LOCAL", "1");
  context.user_email = "me@example.com";
  probed.clear();
  EXPECT_EQ(call(*ui, context, cli::Invocation("x", {"a"}, {})).Text(),
            "a for me@example.com on its own client");
  ASSERT_EQ(probed.size(), 1u);
  EXPECT_EQ(probed[0].ui, ui.get());
  EXPECT_EQ(probed[0].context, &context);

  (void)call(*ui, context, cli::Invocation("x", {"b"}, {}));
  ASSERT_EQ(probed.size(), 2u);
  EXPECT_NE(probed[1].transport, probed[0].transport);

  testing_support::HandlerFixture fixture;
  EXPECT_EQ(call.On(fixture.Make<frame::Handler>(), cli::Invocation("x", {"c"}, {})).Text(),
            "c for user@example.com on its own client");
}

}  // namespace
}  // namespace plugin::commands::frame
