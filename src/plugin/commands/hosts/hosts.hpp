#pragma once

// The owner report of one host of the targeted region's site.

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::hosts {

struct Hosts : frame::Handler {
  base::Error Owner(const cli::Invocation& invocation) const;
};

Hosts NewHosts(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::hosts
