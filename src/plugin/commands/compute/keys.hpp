#pragma once

// The SSH key commands: the public keys stored for the current account,
// listed, shown, created, updated and deleted by name.

#include <optional>
#include <vector>

#include "base/error.hpp"
#include "client/w_cloud_tenants_ssh_keys/w_cloud_tenants_ssh_keys_client.hpp"
#include "models/ssh_key.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"
#include "plugin/commands/frame/steps.hpp"

namespace plugin::commands::compute {

struct Keys : frame::Handler {
  using Api = client::w_cloud_tenants_ssh_keys::Client;

  // key and key-delete: declarations that the frame's show and delete steps
  // run.
  static const frame::Showing<&Api::WcloudTenantsSshkeysGet> kGet;
  static const frame::Deletion<&Api::WcloudTenantsSshkeysDelete> kDelete;

  static constexpr TextFlag kKey{"key", MessageId("SSH RSA key string")};
  static constexpr TextFlag kNewName{"new-name", MessageId("New name of the key")};
  static constexpr TextFlag kNewKey{"new-key", MessageId("SSH RSA key string")};

  frame::Command List, Create, Set;

  // The key table: "Name" and "Key", one row per key, "-" for what is absent.
  void printKeys(const models::RecordList<models::SSHKey>& keys) const;
};

}  // namespace plugin::commands::compute
