#include "sdk/skyrel/terminal/ui.hpp"

#include <vector>

#include "sdk/i18n/translate.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace sdk::skyrel::terminal {
namespace {

std::vector<base::FormatArg> Shown(Values values) {
  std::vector<base::FormatArg> shown;
  shown.reserve(values.size());
  for (const base::FormatArg& value : values) shown.push_back(ShowControlsIn(value));
  return shown;
}

// Fills the format only when values are given; the line end is part of the
// format then, as it is of the text written. The values may come from the
// service: a terminal shows their control characters.
std::string Line(std::string_view format, Values values) {
  std::string line(format);
  line += '\n';
  return values.size() == 0 ? line : base::Format(line, Shown(values));
}

class terminalUI : public UI {
 public:
  terminalUI(platform::InputStream& in, platform::OutputStream& out,
             platform::OutputStream& err_out)
      : In(in), Out(out), ErrOut(err_out) {}

  void Say(std::string_view format, Values values) override {
    (void)Out.Write(Line(format, values));
  }

  void Error(std::string_view format, Values values = {}) {
    (void)ErrOut.Write(Line(format, values));
  }

  void Warn(std::string_view format, Values values) override {
    Say(WarningColor(base::Format(format, Shown(values))), {});
  }

  void WarnOnErrorOutput(std::string_view format, Values values) override {
    Error(WarningColor(base::Format(format, Shown(values))));
  }

  void Ok() override { Say(SuccessColor(sdk::i18n::SDKTranslate("OK")), {}); }

  void Failed(std::string_view format, Values values) override {
    Error(FailureColor(sdk::i18n::SDKTranslate("FAILED")));
    Error(format, values);
    Error("");
  }

  platform::OutputStream& Writer() override { return Out; }

  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override {
    return NewTable(Out, std::move(headers));
  }

  terminal::Prompt Prompt(std::string message, const PromptOptions* options) override {
    return ChoicesPrompt(std::move(message), {}, options);
  }

  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 const PromptOptions* options) override {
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
    bool answer = default_value;
    base::Error err = Prompt(base::Format(format, values), &options).Resolve(&answer);
    return {answer, err};
  }

  base::Result<int> SelectOne(std::vector<std::string> choices, std::string_view format,
                              Values values) override {
    PromptOptions options;
    options.HideDefault = true;
    std::string chosen;
    base::Error err =
        ChoicesPrompt(base::Format(format, values), choices, &options).Resolve(&chosen);
    if (err) return base::Result<int>(-1, err);
    for (size_t i = 0; i < choices.size(); ++i) {
      if (choices[i] == chosen) return static_cast<int>(i);
    }
    return -1;
  }

  platform::InputStream& In;
  platform::OutputStream& Out;
  platform::OutputStream& ErrOut;

 private:
  base::Result<std::string> AskText(std::string_view format, Values values, bool hide_input) {
    PromptOptions options;
    options.HideInput = hide_input;
    options.HideDefault = true;
    options.NoLoop = true;
    std::string answer;
    base::Error err = Prompt(base::Format(format, values), &options).Resolve(&answer);
    return {answer, err};
  }
};

}  // namespace

std::unique_ptr<UI> NewUI(platform::InputStream& in, platform::OutputStream& out,
                          platform::OutputStream& err_out) {
  return std::make_unique<terminalUI>(in, out, err_out);
}

std::unique_ptr<UI> NewStdUI() {
  return NewUI(platform::Stdin(), TerminalStdout(), TerminalStderr());
}

}  // namespace sdk::skyrel::terminal
