#include "sdk/skyrel/terminal/color.hpp"

#include <re2/re2.h>
#include <unistd.h>

#include "platform/console.hpp"
#include "platform/process.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::skyrel::terminal {
namespace {

struct State {
  bool stdout_is_terminal = false;
  bool colors_disabled = true;
};

State& TheState() {
  static State state;
  return state;
}

const RE2& ColorSequence() {
  static const RE2 pattern(R"(\x1B\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K])");
  return pattern;
}

}  // namespace

std::string Colorize(std::string_view text, const Color& color) {
  if (ColorsDisabled()) return std::string(text);
  std::string out = "\x1b[";
  bool first = true;
  for (int code : color.attributes()) {
    if (!first) out += ';';
    out += std::to_string(code);
    first = false;
  }
  out += 'm';
  out += text;
  out += "\x1b[0m";
  return out;
}

std::string Decolorize(std::string_view text) {
  std::string out(text);
  RE2::GlobalReplace(&out, ColorSequence(), "");
  return out;
}

std::string HeaderColor(std::string_view text) { return Colorize(text, {1}); }
std::string CommandColor(std::string_view text) { return Colorize(text, {33, 1}); }
std::string AdvisoryColor(std::string_view text) { return Colorize(text, {33, 1}); }
std::string CrashedColor(std::string_view text) { return Colorize(text, {31, 1}); }
std::string FailureColor(std::string_view text) { return Colorize(text, {31, 1}); }
std::string SuccessColor(std::string_view text) { return Colorize(text, {32, 1}); }
std::string EntityNameColor(std::string_view text) { return Colorize(text, {36, 1}); }
std::string PromptColor(std::string_view text) { return Colorize(text, {36, 1}); }
std::string TableContentHeaderColor(std::string_view text) { return Colorize(text, {36, 1}); }
std::string WarningColor(std::string_view text) { return Colorize(text, {35, 1}); }

bool ColorsEnabled() {
  const std::string setting = ColorEnv().Get();
  if (setting == "false") return false;
  if (setting == "true") return true;
  return StdoutIsTerminal();
}

void InitColorSupport() { SetColorsDisabled(!ColorsEnabled()); }

void Init() { Init(platform::IsTerminal(STDOUT_FILENO)); }

void Init(bool stdout_is_terminal) {
  (void)TerminalStdout();
  (void)TerminalStderr();
  TheState().stdout_is_terminal = stdout_is_terminal;
  InitColorSupport();
}

platform::OutputStream& TerminalStdout() {
  static platform::ColorCapableWriter writer(&platform::Stdout);
  return writer;
}

platform::OutputStream& TerminalStderr() {
  static platform::ColorCapableWriter writer(&platform::Stderr);
  return writer;
}

bool StdoutIsTerminal() { return TheState().stdout_is_terminal; }
bool ColorsDisabled() { return TheState().colors_disabled; }
void SetColorsDisabled(bool disabled) { TheState().colors_disabled = disabled; }

}  // namespace sdk::skyrel::terminal
