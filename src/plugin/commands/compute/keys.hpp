#pragma once

// The SSH key commands: the public keys stored for the current account,
// listed, shown, created, updated and deleted by name.

#include <optional>
#include <vector>

#include "base/error.hpp"
#include "models/ssh_key.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::compute {

struct Keys : frame::Handler {
  base::Error List(const cli::Invocation& invocation) const;
  base::Error Get(const cli::Invocation& invocation) const;
  base::Error Create(const cli::Invocation& invocation) const;
  base::Error Set(const cli::Invocation& invocation) const;
  base::Error Delete(const cli::Invocation& invocation) const;

  // The key table: "Name" and "Key", one row per key, "-" for what is absent.
  void printKeys(const models::RecordList<models::SSHKey>& keys) const;
};

Keys NewKeys(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::compute
