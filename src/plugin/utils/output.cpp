/*
 * Reports failures and prints JSON for the commands. FailGotError picks the message and
 * FailWithError shows it, while JSON failures go to the trace alone. JSON leaves either as one
 * finished text through WriteJSONText or in blocks through JSONOutput, which is the sink of its
 * own writer. Each failure ends in an exit error with an empty message and status 1, for the
 * command to return.
 */
#include "plugin/utils/output.hpp"

#include "base/json_writer.hpp"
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

namespace {

base::Error EncodingFailed(const base::Error& error) {
  ActiveTraceLogger().Println({"Unable to unmarshal JSON response:\n", error.Text()});
  return cli::NewExitError("", 1);
}

base::Error WriteFailed(const base::Error& error) {
  ActiveTraceLogger().Println({"Unable to write to UI:\n", error.Text()});
  return cli::NewExitError("", 1);
}

}  // namespace

base::Error WriteJSONText(base::Result<std::string> encoded, UI& ui) {
  if (!encoded.ok()) return EncodingFailed(encoded.error());
  std::string& text = encoded.value();
  // Escaped only for a terminal, so JSON sent to a file or pipe keeps its bytes.
  if (ui.Writer().IsTerminal()) text = base::json::EscapeTerminalControls(text);
  if (!text.empty() && !text.ends_with('\n')) text += '\n';
  if (base::Error e = ui.Writer().Write(text)) return WriteFailed(e);
  return {};
}

// The writer receives this object as its sink while the object is still being built; ui_ is
// declared before writer_, so it is already bound by then.
JSONOutput::JSONOutput(UI& ui)
    : ui_(ui),
      writer_(
          {.escape_html = true, .indent = 4, .escape_terminal_controls = ui.Writer().IsTerminal()},
          *this) {}

base::Error JSONOutput::Write(std::string_view text) { return ui_.Writer().Write(text); }

// To be called once, after the whole value, as it also sends what the writer still holds.
base::Error JSONOutput::Finish() {
  // A JSON text is never empty and never ends in a line feed.
  const base::Error written = writer_.Flush("\n");
  // Asked before the result of the flush, so that a failed encoding is traced as one even if the
  // flush returned an error too.
  if (writer_.error()) return EncodingFailed(writer_.error());
  if (written) return WriteFailed(written);
  return {};
}

}  // namespace plugin::utils
