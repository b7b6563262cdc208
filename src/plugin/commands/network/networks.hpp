#pragma once

// The network commands: list, show, create a private or a public network,
// update and delete.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "models/network.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::network {

using Ranges = models::RecordList<models::IPAddressRange>;

// The ranges of an --ip-range value: "start-end" pieces between commas,
// taken as written; empty pieces are skipped and none at all leaves the
// list unset. A piece that does not split into exactly two parts at its
// hyphens fails.
base::Result<std::optional<Ranges>> ParseIPRanges(std::string_view text);

// Each range as "[start end]", both padded to 15 characters, one after the
// other; an absent address shows "-".
std::string RangeText(const Ranges& ranges);

struct Networks : frame::Handler {
  base::Error List(const cli::Invocation& invocation) const;
  base::Error Get(const cli::Invocation& invocation) const;
  base::Error CreatePrivate(const cli::Invocation& invocation) const;
  base::Error CreatePublic(const cli::Invocation& invocation) const;
  base::Error Set(const cli::Invocation& invocation) const;
  base::Error Delete(const cli::Invocation& invocation) const;

  // One network as a detail table.
  void print(const models::Network& network) const;

 private:
  // Sends `body` and shows the network the service made or already had.
  base::Error create(const std::string& name, const models::NetworkCreate& body,
                     const cli::Invocation& invocation) const;
};

Networks NewNetworks(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::network
