#pragma once

// A command handler run in the test's own process against the fake service:
// a plugin context logged in to the samples' account with their service
// instance targeted, a UI over captured streams (the context's host's too),
// and the handler's client over the fake service on an ephemeral port.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/wexor_iaas.hpp"
#include "plugin/cli/flags.hpp"
#include "sdk/skyrel/terminal/ui.hpp"
#include "support/fake_plugin_context.hpp"
#include "support/fake_service.hpp"
#include "support/fakes.hpp"
#include "support/input.hpp"
#include "support/memory_plugin_config.hpp"

namespace testing_support {

// A command's invocation with `args` and `flags`, as the command line gives
// it to a handler (which never reads the command's name).
plugin::cli::Invocation Command(
    std::vector<std::string> args,
    std::map<std::string, plugin::cli::FlagValue, std::less<>> flags = {});

class HandlerFixture {
 public:
  HandlerFixture();

  // A handler record of type `H` over this fixture's UI, context and client.
  template <class H>
  H Make() {
    H handler;
    handler.UI = ui.get();
    handler.Context = &context;
    handler.Client = ServiceClient();
    return handler;
  }
  client::WexorIaas ServiceClient() const;

  // "Bearer " and the token the context holds.
  std::string Authorization() const { return context.iam_token; }

  FakeService service;
  MemoryPluginConfig store;
  FakePluginContext context;
  ScriptedInput in;
  CapturedStream out;
  CapturedStream err;
  std::unique_ptr<sdk::skyrel::terminal::UI> ui;
};

}  // namespace testing_support
