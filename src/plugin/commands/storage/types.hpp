#pragma once

// The storage types offered in the targeted region.

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::storage {

struct Types : frame::Handler {
  base::Error List(const cli::Invocation& invocation) const;
};

Types NewTypes(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::storage
