#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "platform/environment.hpp"

namespace platform {
struct Host;
}  // namespace platform

namespace sdk::skyrel::terminal {

// A colour: select-graphic-rendition attribute codes, in the order written.
class Color {
 public:
  Color(std::initializer_list<int> attributes) : attributes_(attributes) {}
  const std::vector<int>& attributes() const { return attributes_; }

 private:
  std::vector<int> attributes_;
};

// The text between the colour's sequence and the reset sequence ESC[0m, or
// the text unchanged when colours are disabled. An empty text is wrapped too.
std::string Colorize(std::string_view text, const Color& color);
// The text without the colour sequences that Colorize writes (ESC "[" with up
// to two numbers of one or two digits, then "m", "|" or "K").
std::string Decolorize(std::string_view text);

// Where a text's lines end: at a line feed, or also at a carriage return
// right before one, as in HTTP's wire form, which stays as it is.
enum class LineEnds { kLineFeed, kCrLf };
// The text as a terminal may show it, for a text bound for a terminal
// (IsTerminal of its stream): each C0 or C1 control character and DEL (the
// line ends excepted) is written as \u and four hexadecimal digits
// ("\u001b"), so that a text from the service cannot move the cursor, clear
// the screen or set the title; the sequences that Colorize writes stay while
// colours are on. Output elsewhere keeps the text as it came. Showing a
// shown text again changes nothing.
std::string ShowControls(std::string_view text, LineEnds line_ends = LineEnds::kLineFeed);
// The same for a format value's text.
base::FormatArg ShowControlsIn(const base::FormatArg& value);

// The colour roles. Each looks at the colour switch when called.
std::string HeaderColor(std::string_view text);              // bold
std::string CommandColor(std::string_view text);             // yellow bold
std::string AdvisoryColor(std::string_view text);            // yellow bold
std::string CrashedColor(std::string_view text);             // red bold
std::string FailureColor(std::string_view text);             // red bold
std::string SuccessColor(std::string_view text);             // green bold
std::string EntityNameColor(std::string_view text);          // cyan bold
std::string PromptColor(std::string_view text);              // cyan bold
std::string TableContentHeaderColor(std::string_view text);  // cyan bold
std::string WarningColor(std::string_view text);             // magenta bold

// Whether colour is wanted: VELTOCLOUD_COLOR, else SKYREL_COLOR, in
// `environment`, exactly "false" turns it off, exactly "true" on; any other
// value or none leaves it to whether standard output is a terminal.
bool ColorsEnabled(const platform::Environment& environment, bool stdout_is_terminal);
// Sets the colour switch from ColorsEnabled.
void InitColorSupport(const platform::Environment& environment, bool stdout_is_terminal);

// The terminal's start-up step: makes the colour decision from the host's
// environment and standard output, once for the whole process. Until it
// runs, colours are off.
void Init(const platform::Host& host);

bool ColorsDisabled();
// Sets the colour switch directly (start-up and tests).
void SetColorsDisabled(bool disabled);

}  // namespace sdk::skyrel::terminal
