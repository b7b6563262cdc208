#include "plugin/utils/output.hpp"

#include "plugin/cli/app.hpp"
#include "plugin/i18n/i18n.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "sdk/skyrel/trace/printer.hpp"

namespace plugin::utils {

using i18n::T;
using sdk::skyrel::trace::ActiveTraceLogger;

base::Error FailWithError(std::string_view message, UI& ui) {
  ActiveTraceLogger().Println({T("Failing with error: "), message});
  ui.Say(sdk::skyrel::terminal::FailureColor(T("FAILED")));
  // Given as a value: the message may hold what the service sent.
  ui.Say("%s\n", {message});
  return cli::NewExitError("", 1);
}

base::Error FailGotError(const base::Error& error, UI& ui) {
  if (error.HttpStatus() == 401) {
    return FailWithError(T("Failed to authenticate to Velto Cloud Wexor Infrastructure Service. "
                           "Please try logging into the CLI again."),
                         ui);
  }
  return FailWithError(error.Text(), ui);
}

base::Error WriteJSONText(base::Result<std::string> encoded, UI& ui) {
  if (!encoded.ok()) {
    ActiveTraceLogger().Println({"Unable to unmarshal JSON response:\n", encoded.error.Text()});
    return cli::NewExitError("", 1);
  }
  std::string& text = encoded.value;
  if (!text.empty() && !text.ends_with('\n')) text += '\n';
  if (base::Error e = ui.Writer().Write(text)) {
    ActiveTraceLogger().Println({"Unable to write to UI:\n", e.Text()});
    return cli::NewExitError("", 1);
  }
  return {};
}

}  // namespace plugin::utils
