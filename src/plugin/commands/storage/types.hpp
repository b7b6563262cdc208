#pragma once

// The storage types offered in the targeted region.

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::storage {

struct Types : frame::Handler {
  frame::Command List;
};

}  // namespace plugin::commands::storage
