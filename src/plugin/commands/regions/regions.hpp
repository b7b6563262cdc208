#pragma once

// The owner report of a region: who owns the server instances on each host
// of the targeted region's site.

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::regions {

struct Regions : frame::Handler {
  base::Error Owner(const cli::Invocation& invocation) const;
};

Regions NewRegions(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::regions
