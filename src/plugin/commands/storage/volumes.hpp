#pragma once

// The volume commands: list, show, create, update and delete volumes, attach
// them to and detach them from server instances, and list the volumes of an
// instance.

#include "base/error.hpp"
#include "models/volume.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::storage {

struct Volumes : frame::Handler {
  base::Error List(const cli::Invocation& invocation) const;
  base::Error Get(const cli::Invocation& invocation) const;
  base::Error Create(const cli::Invocation& invocation) const;
  base::Error Set(const cli::Invocation& invocation) const;
  base::Error Delete(const cli::Invocation& invocation) const;
  base::Error Attach(const cli::Invocation& invocation) const;
  base::Error Detach(const cli::Invocation& invocation) const;
  base::Error InstanceVolumes(const cli::Invocation& invocation) const;

  // One volume as a detail table.
  void print(const models::Volume& volume) const;
};

Volumes NewVolumes(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::storage
