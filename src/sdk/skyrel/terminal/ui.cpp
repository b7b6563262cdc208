/*
 * Carries messages, tables and questions between a command and three streams: one for answers, one
 * for normal output, one for errors. Message text is filled and coloured first, then goes out in
 * one write per message line; the warning and status calls are built on the two plain line
 * writers. Every question goes through the same choice prompt, and the askers differ in the
 * options they set and the variable the answer lands in. The streams are held by reference, so
 * they must outlive the UI.
 */
#include "sdk/skyrel/terminal/ui.hpp"

#include <vector>

#include "platform/width.hpp"
#include "sdk/i18n/translate.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace sdk::skyrel::terminal {
namespace {

// The format filled with the values as `out` shows them: the service may
// have sent them, and a terminal shows their control characters.
std::string Filled(std::string_view format, Values values, const platform::OutputStream& out) {
  // Output that is not a terminal gets the values' own bytes, so a program reading it sees them
  // unchanged.
  if (!out.IsTerminal()) return base::Format(format, values);
  std::vector<base::FormatArg> shown;
  shown.reserve(values.size());
  // Only the values are converted: the line feeds of the format, including the one Line adds, must
  // stay real.
  for (const base::FormatArg& value : values) shown.push_back(ShowControlsIn(value));
  return base::Format(format, shown);
}

// Fills the format only when values are given; the line end is part of the
// format then, as it is of the text written.
std::string Line(std::string_view format, Values values, const platform::OutputStream& out) {
  std::string line(format);
  line += '\n';
  // "50%" without values goes out as it stands; "%d%%" with 50 gives the same line through
  // base::Format.
  return values.size() == 0 ? line : Filled(line, values, out);
}

class terminalUI : public UI {
 public:
  terminalUI(platform::InputStream& in, platform::OutputStream& out,
             platform::OutputStream& err_out, bool east_asian_width)
      : In(in), Out(out), ErrOut(err_out), east_asian_width_(east_asian_width) {}

  void Say(std::string_view format, Values values) override {
    (void)Out.Write(Line(format, values, Out));
  }

  void Error(std::string_view format, Values values = {}) {
    (void)ErrOut.Write(Line(format, values, ErrOut));
  }

  void Warn(std::string_view format, Values values) override {
    // Filled before colouring, then passed on without values. A second filling would read a "%"
    // that came in with a value as a directive.
    Say(WarningColor(Filled(format, values, Out)), {});
  }

  void WarnOnErrorOutput(std::string_view format, Values values) override {
    // Filled for ErrOut, not Out: one may be a terminal while the other is redirected.
    Error(WarningColor(Filled(format, values, ErrOut)));
  }

  void Ok() override { Say(SuccessColor(sdk::i18n::SDKTranslate("OK")), {}); }

  void Failed(std::string_view format, Values values) override {
    Error(FailureColor(sdk::i18n::SDKTranslate("FAILED")));
    Error(format, values);
    // With no values, Line turns the empty format into a lone line feed.
    Error("");
  }

  platform::OutputStream& Writer() override { return Out; }

  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override {
    return NewTable(Out, std::move(headers), east_asian_width_);
  }

  terminal::Prompt Prompt(std::string message, const PromptOptions* options) override {
    return ChoicesPrompt(std::move(message), {}, options);
  }

  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 const PromptOptions* options) override {
    // Null options mean a default PromptOptions.
    return terminal::Prompt(std::move(message), std::move(choices),
                            options ? *options : PromptOptions{}, In, Out);
  }

  base::Result<std::string> Ask(std::string_view format, Values values) override {
    return AskText(format, values, /*hide_input=*/false);
  }

  base::Result<std::string> AskForPassword(std::string_view format, Values values) override {
    return AskText(format, values, /*hide_input=*/true);
  }

  base::Result<bool> Confirm(std::string_view format, Values values) override {
    return ConfirmWithDefault(false, format, values);
  }

  base::Result<bool> ConfirmWithDefault(bool default_value, std::string_view format,
                                        Values values) override {
    PromptOptions options;
    options.HideDefault = true;
    options.NoLoop = true;
    // Starts as the default, so that value comes back if Resolve succeeds without storing another.
    bool answer = default_value;
    if (base::Error err = Prompt(base::Format(format, values), &options).Resolve(&answer)) {
      return err;
    }
    return answer;
  }

  base::Result<int> SelectOne(std::vector<std::string> choices, std::string_view format,
                              Values values) override {
    PromptOptions options;
    options.HideDefault = true;
    std::string chosen;
    // The prompt gets a copy of the choices, since the search below still needs them.
    base::Error err =
        ChoicesPrompt(base::Format(format, values), choices, &options).Resolve(&chosen);
    if (err) return err;
    // The prompt yields the chosen text, so its position is looked up here. Positions count from 0
    // and the first match wins: with choices a, b, b the answer b gives 1.
    for (size_t i = 0; i < choices.size(); ++i) {
      if (choices[i] == chosen) return static_cast<int>(i);
    }
    return -1;
  }

  platform::InputStream& In;
  platform::OutputStream& Out;
  platform::OutputStream& ErrOut;

 private:
  bool east_asian_width_;

  base::Result<std::string> AskText(std::string_view format, Values values, bool hide_input) {
    PromptOptions options;
    options.HideInput = hide_input;
    options.HideDefault = true;
    options.NoLoop = true;
    std::string answer;
    if (base::Error err = Prompt(base::Format(format, values), &options).Resolve(&answer)) {
      return err;
    }
    return answer;
  }
};

// The writers of a UI over a host's streams, made before the UI that uses
// them.
struct HostWriters {
  platform::ColorCapableWriter out;
  platform::ColorCapableWriter err;
};

// Bases are built in the order listed and destroyed in reverse, so HostWriters must stay first:
// terminalUI keeps references to its two writers, which live inside this same object.
class hostUI : private HostWriters, public terminalUI {
 public:
  explicit hostUI(const platform::Host& host)
      : HostWriters{{*host.out, host.stdout_is_terminal}, {*host.err, host.stderr_is_terminal}},
        terminalUI(*host.in, HostWriters::out, HostWriters::err,
                   platform::EastAsianConsole(*host.environment)) {}
};

}  // namespace

std::unique_ptr<UI> NewUI(platform::InputStream& in, platform::OutputStream& out,
                          platform::OutputStream& err_out, bool east_asian_width) {
  return std::make_unique<terminalUI>(in, out, err_out, east_asian_width);
}

std::unique_ptr<UI> NewStdUI(const platform::Host& host) { return std::make_unique<hostUI>(host); }

}  // namespace sdk::skyrel::terminal
