#pragma once

// The server-instance commands: list, show, create, update and delete; the
// four state actions, capture, console and the owner of an instance.

#include <string_view>

#include "base/error.hpp"
#include "models/w_vm_instance.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::compute {

struct Instances : frame::Handler {
  base::Error List(const cli::Invocation& invocation) const;
  base::Error Get(const cli::Invocation& invocation) const;
  base::Error Create(const cli::Invocation& invocation) const;
  base::Error Set(const cli::Invocation& invocation) const;
  base::Error Delete(const cli::Invocation& invocation) const;

  base::Error Start(const cli::Invocation& invocation) const;
  base::Error Stop(const cli::Invocation& invocation) const;
  base::Error HardReboot(const cli::Invocation& invocation) const;
  base::Error SoftReboot(const cli::Invocation& invocation) const;
  base::Error Capture(const cli::Invocation& invocation) const;
  base::Error GetConsole(const cli::Invocation& invocation) const;
  base::Error Owner(const cli::Invocation& invocation) const;

  // One instance as a detail table.
  void printInstance(const models::WVMInstance& instance) const;

 private:
  // The body of the four actions: `word` is the action sent.
  base::Error instanceAction(std::string_view word, const cli::Invocation& invocation) const;
};

Instances NewInstances(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::compute
