#pragma once

// The owner report of one host of the targeted region's site.

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::hosts {

struct Hosts : frame::Handler {
  frame::Command Owner;
};

}  // namespace plugin::commands::hosts
