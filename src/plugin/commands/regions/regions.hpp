#pragma once

// The owner report of a region: who owns the server instances on each host
// of the targeted region's site.

#include <memory>

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/common/common.hpp"

namespace plugin::commands::regions {

struct Regions {
  std::unique_ptr<common::UIWithContextAndClient> Cmd;

  base::Error Owner(const cli::Invocation& invocation) const;
};

Regions NewRegions(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::regions
