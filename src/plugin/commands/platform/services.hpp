#pragma once

// The service instance the other commands work in: the account's instances
// of the service in the targeted region, and the choice of one of them.

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::platform {

struct Services : frame::Handler {
  frame::Command List, Target;
};

}  // namespace plugin::commands::platform
