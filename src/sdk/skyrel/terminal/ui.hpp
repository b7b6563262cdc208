#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/format.hpp"
#include "platform/console.hpp"
#include "platform/process.hpp"
#include "sdk/skyrel/terminal/prompt.hpp"
#include "sdk/skyrel/terminal/table.hpp"

namespace sdk::skyrel::terminal {

// The values of a format ("%s", "%d", "%v", "%%").
using Values = std::initializer_list<base::FormatArg>;

// The one channel of user-visible output, and the questions. Every call
// writes at once; nothing is buffered.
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
// WarnOnErrorOutput write to `err_out`.
std::unique_ptr<UI> NewUI(platform::InputStream& in, platform::OutputStream& out,
                          platform::OutputStream& err_out);
// A UI over standard input and the terminal's colour-capable writers.
std::unique_ptr<UI> NewStdUI();

}  // namespace sdk::skyrel::terminal
