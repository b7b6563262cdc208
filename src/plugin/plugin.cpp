/*
 * Connects the plugin to the framework: one-time start-up, the description of its commands, and
 * the running of one command line. A run sets up the terminal UI and the trace, takes the
 * application from dispatch, fits its help and version, and hands back the status of the
 * application's outcome. The version text is kept as text and parsed again by both GetMetadata and
 * Run, so a malformed one stops whichever is called first.
 */
#include "plugin/plugin.hpp"

#include "base/strings.hpp"
#include "platform/process.hpp"
#include "plugin/commands/commands.hpp"
#include "plugin/common/common.hpp"
#include "plugin/dispatch/dispatch.hpp"
#include "plugin/i18n/i18n.hpp"
#include "plugin/metadata/metadata.hpp"
#include "sdk/skyrel/env.hpp"
#include "sdk/skyrel/trace/printer.hpp"

namespace plugin {
namespace {

// Help is rendered here first, so the placeholder can be replaced in it.
class TextStream : public platform::OutputStream {
 public:
  base::Error Write(std::string_view bytes) override {
    text.append(bytes);
    return {};
  }
  std::string text;
};

}  // namespace

void Init(const platform::Host& host) {
  i18n::InitTranslation(host);
  commands::Init();
  common::Init();
  dispatch::Init();
}

WexorIaasCliPlugin::WexorIaasCliPlugin(std::string version_text, std::string_view program_path)
    : version_text_(std::move(version_text)), program_name_(metadata::ProgramName(program_path)) {}

sdk::plugin::PluginMetadata WexorIaasCliPlugin::GetMetadata() {
  const base::Semver version = metadata::ParsedVersion(version_text_);
  sdk::plugin::PluginMetadata m;
  m.Name = std::string(metadata::kPluginName);
  m.Aliases = std::nullopt;
  m.Version = {version.major, version.minor, version.patch};
  m.MinCliVersion = {0, 0, 1};
  m.Namespaces = std::vector<sdk::plugin::Namespace>{{
      .ParentName = "",
      .Name = std::string(metadata::kNamespace),
      .Aliases = std::nullopt,
      .Description = commands::NamespaceDescription(),
  }};
  m.Commands = commands::GetPluginCommands();
  return m;
}

int WexorIaasCliPlugin::Run(sdk::plugin::PluginContext& context,
                            const std::vector<std::string>& args) {
  const std::unique_ptr<sdk::skyrel::terminal::UI> ui =
      sdk::skyrel::terminal::NewStdUI(context.Host());
  initTrace(context);
  // The trace writes to the context's host, which need not outlive the run.
  struct TraceOff {
    // Being a destructor, this runs on every way out of Run. trace_off is declared before app, so
    // the trace stays on until the application is destroyed.
    ~TraceOff() { sdk::skyrel::trace::SetActiveTraceLogger(nullptr); }
  } trace_off;
  // The application is built with a reference to the UI, so ui is declared before it and destroyed
  // after it.
  cli::App app = dispatch::GetCliApp(context, *ui);
  initCustomizedHelp(app, context);
  app.version = metadata::ParsedVersion(version_text_).String();
  app.help_name = program_name_;

  // The plugin's name takes the place of a program name in front of the arguments: {"ls",
  // "--json"} becomes {"wexor-iaas", "ls", "--json"}.
  std::vector<std::string> app_args{std::string(metadata::kPluginName)};
  app_args.insert(app_args.end(), args.begin(), args.end());
  const cli::Outcome outcome = app.Run(app_args);
  // The error text is passed as a value and not as the format, so a percent sign in it is printed
  // as it is.
  if (outcome.usage_error) ui->Failed("%s", {outcome.usage_error.Text()});
  return outcome.status;
}

std::string WexorIaasCliPlugin::Locale(const sdk::plugin::PluginContext& context) {
  const std::string host_locale = context.Locale();
  // An empty setting is handed back as it is, because HostLocale would match it like any unknown
  // name and end at en_US.
  return host_locale.empty() ? host_locale : i18n::HostLocale(host_locale);
}

void initTrace(sdk::plugin::PluginContext& context) {
  std::string setting = sdk::skyrel::TraceEnv().Get(*context.Host().environment);
  if (setting.empty()) setting = context.Trace();
  sdk::skyrel::trace::SetActiveTraceLogger(sdk::skyrel::trace::NewLogger(setting, context.Host()));
}

void initCustomizedHelp(cli::App& app, sdk::plugin::PluginContext& context) {
  app.command_help_template = commands::HelpTemplate();
  // The closure takes its copy of the old printer before the assignment replaces it; reading
  // app.help_printer inside the closure would make it call itself.
  app.help_printer = [kept = app.help_printer, name = context.CLIName()](
                         platform::OutputStream& out, platform::OutputStream& err,
                         std::string_view template_text, const cli::TemplateValue& data) {
    TextStream rendered;
    // The whole help is collected before the replacement, so a placeholder that arrives in two
    // writes, "${COMMAND_" and "NAME}", is still found. Only the output stream is treated this
    // way; err is passed through unchanged.
    kept(rendered, err, template_text, data);
    (void)out.Write(base::ReplaceAll(rendered.text, commands::kCommandNamePlaceholder, name));
  };
}

}  // namespace plugin
