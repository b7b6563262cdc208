/*
 * Builds the command-line application and guards each command with the common checks. GetCliApp
 * wraps the run function of each table row in an action that calls PreChecktRequirement first, and
 * createActionCommands joins those actions to the rows by name. The checks go from login to cloud
 * type, region and service target, and the first failure ends the command before its handler
 * starts. The region lists are translated once into function-local statics, so Init must follow
 * the installation of the translation.
 */
#include "plugin/dispatch/dispatch.hpp"

#include "build_settings.hpp"
#include "plugin/i18n/i18n.hpp"
#include "plugin/utils/output.hpp"
#include "plugin/utils/service.hpp"
#include "sdk/plugin/plugin_config.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace plugin::dispatch {

using i18n::T;
using sdk::skyrel::terminal::AdvisoryColor;

namespace {

constexpr std::string_view kAppName = "veltocloud wexor-iaas";

// For "eu-de" in "us-south, us-east, eu-de" the search gives position 19, so the region counts as
// supported.
bool Contains(std::string_view list, std::string_view region) {
  return list.find(region) != std::string_view::npos;
}

}  // namespace

const std::string& ProductionRegions() {
  static const std::string list = T("us-south, us-east, eu-de");
  return list;
}

const std::string& TestRegions() {
  static const std::string list = T("us-east, eu-de");
  return list;
}

void Init() {
  ProductionRegions();
  TestRegions();
}

bool isStaging(PluginContext& context) { return utils::IsTestEndpoint(context.APIEndpoint()); }

bool isStagingRegion(PluginContext& context) {
  return Contains(TestRegions(), utils::GetRegion(context));
}

bool isProdRegion(PluginContext& context) {
  return Contains(ProductionRegions(), utils::GetRegion(context));
}

// The order matters: the region must be known before it is compared with a list, and the last
// message sends the user to the services of the targeted region, which helps only once that region
// is accepted.
base::Error PreChecktRequirement(PluginContext& context, UI& ui,
                                 const cli::Invocation& invocation) {
  if (!context.IsLoggedIn()) {
    return utils::FailWithError(
        T("Not logged in. Use '{{.Command}}' to log in.",
          {{"Command", sdk::skyrel::terminal::CommandColor(context.CLIName() + " login")}}),
        ui);
  }
  if (context.CloudType() != "public") {
    return utils::FailWithError(T("The operation is only supported in Velto public cloud."), ui);
  }
  const std::string region = utils::GetRegion(context);
  // This must come before the list checks, because an empty text is found at position 0 of any
  // list and would pass as supported.
  if (region.empty()) {
    return utils::FailWithError(
        T("A region must be targeted.\nType 'veltocloud target' for details."), ui);
  }
  // The endpoint picks the list. With the English texts, us-south passes on the production cloud
  // but is refused on a test endpoint, whose list is "us-east, eu-de".
  if (isStaging(context)) {
    if (!isStagingRegion(context)) {
      return utils::FailWithError(
          T("The targeted region ({{.TargetedRegion}}) is not supported in the {{.TestURL}} "
            "environment. Please target a supported region ({{.SupportedRegions}}).\nType "
            "'veltocloud target' for details.",
            {{"TargetedRegion", AdvisoryColor(region)},
             {"TestURL", AdvisoryColor(WEXOR_TEST_CLOUD_NAME)},
             {"SupportedRegions", TestRegions()}}),
          ui);
    }
  } else if (!isProdRegion(context)) {
    return utils::FailWithError(
        T("The targeted region ({{.TargetedRegion}}) is not supported. Please target a supported "
          "region ({{.SupportedRegions}}).\nType 'veltocloud target' for details.",
          {{"TargetedRegion", AdvisoryColor(region)}, {"SupportedRegions", ProductionRegions()}}),
        ui);
  }
  return checkServiceTarget(context, ui, invocation);
}

base::Error checkServiceTarget(PluginContext& context, UI& ui, const cli::Invocation& invocation) {
  const commands::CommandEntry* command = commands::FindCommand(invocation.CommandName());
  // A name that the table lacks gives null and goes on to need a target like an ordinary command.
  if (command && command->target == commands::ServiceTarget::kNotNeeded) return {};
  // A store that cannot be read counts as no target.
  base::Result<std::string> target =
      context.PluginConfig().GetString(std::string(utils::kServiceCRNKey));
  if (target.ok() && !target.value().empty()) return {};
  return utils::FailWithError(
      T("A service target has not been set. Please specify your service target.\nUse 'veltocloud "
        "wx service-list' for a list of all services in the targeted region, and use 'veltocloud "
        "wx service-target' to target a specific service."),
      ui);
}

std::vector<cli::Command> createActionCommands(const std::vector<commands::CommandEntry>& table,
                                               const std::map<std::string, cli::Action>& actions) {
  std::vector<cli::Command> out;
  for (const commands::CommandEntry& entry : table) {
    // A row without an action of its name still becomes a command, with an empty action.
    auto action = actions.find(entry.name);
    out.push_back({
        .name = entry.name,
        .aliases = {},
        .usage = entry.usage,
        .description = entry.description,
        .category = entry.category,
        .flags = entry.flags,
        .action = action == actions.end() ? cli::Action() : action->second,
    });
  }
  return out;
}

cli::App GetCliApp(PluginContext& context, UI& ui) {
  std::map<std::string, cli::Action> actions;
  for (const commands::CommandEntry& entry : commands::CommandTable()) {
    // The action holds context and ui by reference, so both must outlive the returned application;
    // the row's run function is copied.
    actions[entry.name] = [&context, &ui,
                           run = entry.run](const cli::Invocation& invocation) -> base::Error {
      if (base::Error e = PreChecktRequirement(context, ui, invocation)) return e;
      return run(ui, context, invocation);
    };
  }
  cli::App app;
  app.out = context.Host().out;
  app.err = context.Host().err;
  app.name = std::string(kAppName);
  // The actions were keyed from this same table, so each row finds its own.
  app.commands = createActionCommands(commands::CommandTable(), actions);
  return app;
}

}  // namespace plugin::dispatch
