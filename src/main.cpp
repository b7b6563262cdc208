#include <signal.h>

#include "platform/process.hpp"
#include "plugin/metadata/metadata.hpp"
#include "plugin/plugin.hpp"
#include "sdk/i18n/i18n.hpp"
#include "sdk/plugin/runtime.hpp"
#include "sdk/skyrel/env.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "sdk/skyrel/trace/printer.hpp"

namespace {

// A reader that closes the pipe makes the next write fail with an error
// instead of killing the process.
void IgnoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

// The one start-up sequence: each step after those it needs.
int main(int argc, char** argv) {
  if (base::Error e = platform::OpenClosedStandardDescriptors()) platform::Stop(e.Text(), 2);
  IgnoreBrokenPipes();
  sdk::skyrel::InitEnvironmentLists();
  sdk::i18n::Init();
  sdk::skyrel::terminal::Init();
  sdk::skyrel::trace::SetActiveTraceLogger(nullptr);  // discards until Run reads the setting
  plugin::Init();

  plugin::metadata::SetVersionText("0.1.9");
  plugin::metadata::SetProgramName(argc > 0 ? argv[0] : "");
  plugin::WexorIaasCliPlugin wexor_iaas;
  sdk::plugin::Start(wexor_iaas, argc, argv);
  platform::Exit(0);
}
