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
  static constexpr TextFlag kKey{"key", MessageId("SSH RSA key string")};
  static constexpr TextFlag kNewName{"new-name", MessageId("New name of the key")};
  static constexpr TextFlag kNewKey{"new-key", MessageId("SSH RSA key string")};

  frame::Command List, Get, Create, Set, Delete;

  // The key table: "Name" and "Key", one row per key, "-" for what is absent.
  void printKeys(const models::RecordList<models::SSHKey>& keys) const;
};

}  // namespace plugin::commands::compute
