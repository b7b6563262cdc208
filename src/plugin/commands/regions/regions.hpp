#pragma once

// The owner report of a region: who owns the server instances on each host
// of the targeted region's site.

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::regions {

struct Regions : frame::Handler {
  frame::Command Owner;
};

}  // namespace plugin::commands::regions
