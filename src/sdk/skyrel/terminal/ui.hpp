#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/format.hpp"
#include "platform/console.hpp"
#include "platform/host.hpp"
#include "platform/process.hpp"
#include "sdk/skyrel/terminal/prompt.hpp"
#include "sdk/skyrel/terminal/table.hpp"

namespace sdk::skyrel::terminal {

// The values of a format ("%s", "%d", "%v", "%%").
using Values = std::initializer_list<base::FormatArg>;

// The one channel of user-visible output, and the questions. Every call
// writes at once; nothing is buffered. The values of a message may come from
// the service: on a stream that is a terminal (IsTerminal) their control
// characters are shown (ShowControls).
class UI {
 public:
  virtual ~UI() = default;

  // One line on the output. The format is filled only when values are
  // given; without values a "%" is an ordinary character.
  virtual void Say(std::string_view format, Values values = {}) = 0;
  // One line on the output in the warning colour; the format is always
  // filled, so a literal "%" is written "%%".
  virtual void Warn(std::string_view format, Values values = {}) = 0;
  // The same line on the error output, for a command whose output must
  // hold nothing but its JSON.
  virtual void WarnOnErrorOutput(std::string_view format, Values values = {}) = 0;
  // The translated "OK" in the success colour, as one line.
  virtual void Ok() = 0;
  // On the error output: the translated "FAILED" in the failure colour, the
  // message as Say writes it, then an empty line.
  virtual void Failed(std::string_view format, Values values = {}) = 0;
  // The output itself, for JSON and other raw text.
  virtual platform::OutputStream& Writer() = 0;
  virtual std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) = 0;

  // Questions on the UI's input and output.
  virtual terminal::Prompt Prompt(std::string message, const PromptOptions* options) = 0;
  virtual terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         const PromptOptions* options) = 0;
  // In these the format is always filled. Ask, AskForPassword, Confirm and
  // ConfirmWithDefault return the error of the first wrong answer; SelectOne
  // asks again, and gives the position of the chosen text, or -1.
  virtual base::Result<std::string> Ask(std::string_view format, Values values = {}) = 0;
  virtual base::Result<std::string> AskForPassword(std::string_view format, Values values = {}) = 0;
  virtual base::Result<bool> Confirm(std::string_view format, Values values = {}) = 0;
  virtual base::Result<bool> ConfirmWithDefault(bool default_value, std::string_view format,
                                                Values values = {}) = 0;
  virtual base::Result<int> SelectOne(std::vector<std::string> choices, std::string_view format,
                                      Values values = {}) = 0;
};

// A UI over the given streams (borrowed, never closed): answers are read
// from `in`; Say, Warn, Ok, tables and questions write to `out`; Failed and
// WarnOnErrorOutput write to `err_out`. With `east_asian_width`, its tables
// count ambiguous-width characters two columns wide.
std::unique_ptr<UI> NewUI(platform::InputStream& in, platform::OutputStream& out,
                          platform::OutputStream& err_out, bool east_asian_width = false);
// A UI over the host's standard input and colour-capable writers over its
// standard output and error, each a terminal as the host says; tables
// measure by the console's character set (EastAsianConsole). The host's
// members outlive it.
std::unique_ptr<UI> NewStdUI(const platform::Host& host);

}  // namespace sdk::skyrel::terminal
