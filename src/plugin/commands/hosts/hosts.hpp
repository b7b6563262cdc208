#pragma once

// The owner report of one host of the targeted region's site.

#include <memory>

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/common/common.hpp"

namespace plugin::commands::hosts {

struct Hosts {
  std::unique_ptr<common::UIWithContextAndClient> Cmd;

  base::Error Owner(const cli::Invocation& invocation) const;
};

Hosts NewHosts(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::hosts
