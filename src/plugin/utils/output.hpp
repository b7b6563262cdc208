#pragma once

// How a command reports a failure and prints JSON.

#include <string>
#include <string_view>

#include "base/error.hpp"
#include "models/record.hpp"
#include "sdk/skyrel/terminal/ui.hpp"

namespace plugin::utils {

using sdk::skyrel::terminal::UI;

// Writes "Failing with error: " and the message as one trace line, then on
// standard output the translated "FAILED" in the failure colour, the message
// unchanged and an empty line. Returns the error that ends the process with
// exit status 1 and prints nothing more.
base::Error FailWithError(std::string_view message, UI& ui);
// FailWithError with the error's text, or with the re-login message when the
// error stands for a reply of status 401. A "401" in the text alone (an id, a
// quota, a message) is no sign of one.
base::Error FailGotError(const base::Error& error, UI& ui);

// Writes encoded JSON to the UI's output in one write, with a line end added
// unless it is empty or has one. On a terminal, DEL and U+0080..U+009F in it
// become \u007f..\u009f: the same JSON, which the terminal cannot obey. An
// encoding failure writes "Unable to unmarshal JSON response:\n" and the
// error, a write failure "Unable to write to UI:\n" and the error, to the
// trace; either returns the error that ends the process with exit status 1,
// since the JSON never reached its reader.
base::Error WriteJSONText(base::Result<std::string> encoded, UI& ui);

// Writes JSON to the UI's output in blocks as it is made, so that a large
// value is never held whole as text, on a terminal with
// escape_terminal_controls. Failures as WriteJSONText; a number that cannot
// be encoded stops the output where the block before it ended.
class JSONOutput : public base::json::Sink {
 public:
  explicit JSONOutput(UI& ui);
  base::json::Writer& Writer() { return writer_; }
  // The line end after the value, and the error that ends the process when
  // the value could not be encoded or written.
  base::Error Finish();

 private:
  base::Error Write(std::string_view text) override;

  UI& ui_;
  base::json::Writer writer_;
};

// A record, a list or an open value as JSON with four blanks of indentation
// per level and <, > and & escaped, followed by one line end; an absent
// value writes null. Failures as WriteJSONText.
template <class T>
base::Error WriteJSON(const T& value, UI& ui) {
  JSONOutput out(ui);
  (void)models::WriteJson(out.Writer(), value);
  return out.Finish();
}

}  // namespace plugin::utils
