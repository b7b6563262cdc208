#pragma once

// The service instance the other commands work in: the account's instances
// of the service in the targeted region, and the choice of one of them.

#include <string>

#include "base/error.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::platform {

struct Services : frame::Handler {
  base::Error List(const cli::Invocation& invocation) const;
  base::Error Target(const cli::Invocation& invocation) const;
};

Services NewServices(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

struct HeadingTexts {
  std::string ID, Name;
};
// The table headings, translated once in the locale chosen at start-up.
const HeadingTexts& Headings();

// Start-up, after the translation: the headings.
void Init();

}  // namespace plugin::commands::platform
