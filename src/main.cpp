#include <signal.h>
#include <unistd.h>

#include <new>

#include "platform/host.hpp"
#include "plugin/plugin.hpp"
#include "sdk/i18n/i18n.hpp"
#include "sdk/plugin/runtime.hpp"
#include "sdk/skyrel/env.hpp"
#include "sdk/skyrel/terminal/color.hpp"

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

// The one start-up sequence, each step after those it needs, on the
// process's own host; the one place that ends the process.
int main(int argc, char** argv) {
  // Before the run and its FinishRun: its failures are said here, as a run's
  // last lines are.
  platform::FdOutputStream err(STDERR_FILENO);
  try {
    if (base::Error e = platform::OpenClosedStandardDescriptors()) {
      platform::WriteLastLine(err, {e.Text(), "\n"});
      platform::EndProcess(2);
    }
  } catch (const std::bad_alloc&) {
    platform::WriteLastLine(err, {"out of memory\n"});
    platform::EndProcess(1);
  }
  IgnoreBrokenPipes();
  const int status = platform::FinishRun(platform::ProcessHost(), [&](const platform::Host& host) {
    sdk::skyrel::InitEnvironmentLists();
    sdk::i18n::Init();
    sdk::skyrel::terminal::Init(host);
    plugin::Init(host);
    plugin::WexorIaasCliPlugin wexor_iaas("0.1.9", argc > 0 ? argv[0] : "");
    return sdk::plugin::Start(wexor_iaas, host, argc, argv);
  });
  platform::EndProcess(status);
}
