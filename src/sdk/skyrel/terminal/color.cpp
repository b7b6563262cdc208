/*
 * Wraps text in terminal colour sequences, strips them again, and spells out control characters so
 * that a terminal does not act on them. One process-wide switch, set at start-up, is read at call
 * time by both the colouring and the escaping; the escaping lets this code's own sequences through
 * only while colours are on. Stripping does not look at the switch.
 */
#include "sdk/skyrel/terminal/color.hpp"

#include <re2/re2.h>
#include <utf8proc.h>

#include <cstdint>
#include <initializer_list>

#include "platform/host.hpp"
#include "sdk/skyrel/env.hpp"

namespace sdk::skyrel::terminal {
namespace {

// A plain bool without a lock: it must not be changed while another thread may be colouring or
// escaping text.
struct State {
  bool colors_disabled = true;
};

State& TheState() {
  static State state;
  return state;
}

// At most two numbers fit: ESC[33;1m is matched whole, while ESC[1;33;40m has three and stays in
// the text.
const RE2& ColorSequence() {
  static const RE2 pattern(R"(\x1B\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K])");
  return pattern;
}

// The colours of the roles, as attribute codes.
constexpr std::initializer_list<int> kBold = {1};
constexpr std::initializer_list<int> kYellowBold = {33, 1};
constexpr std::initializer_list<int> kRedBold = {31, 1};
constexpr std::initializer_list<int> kGreenBold = {32, 1};
constexpr std::initializer_list<int> kCyanBold = {36, 1};
constexpr std::initializer_list<int> kMagentaBold = {35, 1};
constexpr std::string_view kReset = "\x1b[0m";

// Codes are joined in the order given: {33, 1} becomes ESC[33;1m.
std::string Sequence(const Color& color) {
  std::string out = "\x1b[";
  bool first = true;
  for (int code : color.attributes()) {
    if (!first) out += ';';
    out += std::to_string(code);
    first = false;
  }
  out += 'm';
  return out;
}

// Every sequence that Colorize writes for a role.
const std::vector<std::string>& OwnSequences() {
  // A role with a new colour needs its sequence here too, or ShowControls would spell out what
  // Colorize wrote.
  static const std::vector<std::string> sequences = {
      std::string(kReset),  Sequence(kBold),     Sequence(kYellowBold),  Sequence(kRedBold),
      Sequence(kGreenBold), Sequence(kCyanBold), Sequence(kMagentaBold),
  };
  return sequences;
}

// Gives 0 when no own sequence starts the text. List order does not matter: each entry ends in its
// only "m", so none is the start of another.
size_t OwnSequenceLength(std::string_view text) {
  for (const std::string& own : OwnSequences()) {
    if (text.starts_with(own)) return own.size();
  }
  return 0;
}

// C0 and C1 control characters and DEL; the line feed is a line break.
bool IsControl(int32_t c) { return (c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f); }

void AppendEscape(std::string& out, int32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[(c >> 4) & 0xf];
  out += kHex[c & 0xf];
}

}  // namespace

std::string Colorize(std::string_view text, const Color& color) {
  if (ColorsDisabled()) return std::string(text);
  std::string out = Sequence(color);
  out += text;
  out += kReset;
  return out;
}

std::string ShowControls(std::string_view text, LineEnds line_ends) {
  const bool colours = !ColorsDisabled();
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Must come before the control test, which would spell out the escape that starts an own
    // sequence.
    if (colours && text[i] == '\x1b') {
      if (const size_t own = OwnSequenceLength(text.substr(i))) {
        out.append(text.substr(i, own));
        i += own;
        continue;
      }
    }
    // Decoding finds C1 controls in their two-byte form as well: the bytes C2 9B give 0x9b.
    utf8proc_int32_t c = 0;
    utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                         static_cast<utf8proc_ssize_t>(text.size() - i), &c);
    // A byte that is not UTF-8 counts by its value: 0x80 to 0x9f are C1
    // controls to a terminal that reads bytes.
    if (n < 1) {
      c = static_cast<unsigned char>(text[i]);
      n = 1;
    }
    const bool line_end =
        line_ends == LineEnds::kCrLf && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (IsControl(c) && !line_end) {
      AppendEscape(out, c);
    } else {
      out.append(text.substr(i, static_cast<size_t>(n)));
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

base::FormatArg ShowControlsIn(const base::FormatArg& value) {
  switch (value.kind()) {
    case base::FormatArg::Kind::kString:
      return base::FormatArg::Typed(ShowControls(value.text()), value.type_name());
    case base::FormatArg::Kind::kCustom:
      // A custom value carries two texts, and both are escaped, so neither can bring a raw control
      // to the terminal.
      return base::FormatArg::Custom(ShowControls(value.text()), ShowControls(value.plus_text()),
                                     value.type_name());
    default:
      return value;
  }
}

std::string Decolorize(std::string_view text) {
  std::string out(text);
  // Every sequence starts with an escape; a table decolours each of its cells.
  if (text.find('\x1b') == std::string_view::npos) return out;
  RE2::GlobalReplace(&out, ColorSequence(), "");
  return out;
}

std::string HeaderColor(std::string_view text) { return Colorize(text, kBold); }
std::string CommandColor(std::string_view text) { return Colorize(text, kYellowBold); }
std::string AdvisoryColor(std::string_view text) { return Colorize(text, kYellowBold); }
std::string CrashedColor(std::string_view text) { return Colorize(text, kRedBold); }
std::string FailureColor(std::string_view text) { return Colorize(text, kRedBold); }
std::string SuccessColor(std::string_view text) { return Colorize(text, kGreenBold); }
std::string EntityNameColor(std::string_view text) { return Colorize(text, kCyanBold); }
std::string PromptColor(std::string_view text) { return Colorize(text, kCyanBold); }
std::string TableContentHeaderColor(std::string_view text) { return Colorize(text, kCyanBold); }
std::string WarningColor(std::string_view text) { return Colorize(text, kMagentaBold); }

bool ColorsEnabled(const platform::Environment& environment, bool stdout_is_terminal) {
  const std::string setting = ColorEnv().Get(environment);
  if (setting == "false") return false;
  if (setting == "true") return true;
  return stdout_is_terminal;
}

void InitColorSupport(const platform::Environment& environment, bool stdout_is_terminal) {
  // The switch stores the negative, hence the inversion.
  SetColorsDisabled(!ColorsEnabled(environment, stdout_is_terminal));
}

void Init(const platform::Host& host) {
  InitColorSupport(*host.environment, host.stdout_is_terminal);
}

bool ColorsDisabled() { return TheState().colors_disabled; }
void SetColorsDisabled(bool disabled) { TheState().colors_disabled = disabled; }

}  // namespace sdk::skyrel::terminal
