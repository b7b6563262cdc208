/*
 * Checks the colouring of terminal text from the decision to the bytes. Init takes the colour
 * settings and the terminal flag from a host and sets one switch for the process, which each
 * role's function reads when it is called. Because the tests share that switch, they set it
 * through ScopedColors before they look at any text. The remaining tests cover the way back:
 * Decolorize strips short sequences, and ShowControls turns control characters in foreign text
 * into visible escapes while keeping the program's own colours.
 */
#include "sdk/skyrel/terminal/color.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.hpp"
#include "support/colors.hpp"
#include "support/fake_host.hpp"
#include "support/pty.hpp"

namespace sdk::skyrel::terminal {
namespace {

using testing_support::FakeEnvironment;
using testing_support::ScopedColors;

using ColorFunc = std::string (*)(std::string_view);

struct RoleCase {
  const char* name;
  ColorFunc color;
  const char* sequence;
};

const RoleCase kRoles[] = {
    {"HeaderColor", HeaderColor, "\x1b[1m"},
    {"CommandColor", CommandColor, "\x1b[33;1m"},
    {"AdvisoryColor", AdvisoryColor, "\x1b[33;1m"},
    {"CrashedColor", CrashedColor, "\x1b[31;1m"},
    {"FailureColor", FailureColor, "\x1b[31;1m"},
    {"SuccessColor", SuccessColor, "\x1b[32;1m"},
    {"EntityNameColor", EntityNameColor, "\x1b[36;1m"},
    {"PromptColor", PromptColor, "\x1b[36;1m"},
    {"TableContentHeaderColor", TableContentHeaderColor, "\x1b[36;1m"},
    {"WarningColor", WarningColor, "\x1b[35;1m"},
};

TEST(ColorTest, EachRoleWrapsItsTextWhenColoursAreOn) {
  ScopedColors on(true);
  for (const RoleCase& c : kRoles) {
    // The percent signs must come out as they went in: a role's text is not a format string, so a
    // name holding "%s" is harmless.
    EXPECT_EQ(c.color("a %s %% b"), std::string(c.sequence) + "a %s %% b\x1b[0m") << c.name;
    // Empty text is still wrapped, which gives the sequence followed directly by the reset.
    EXPECT_EQ(c.color(""), std::string(c.sequence) + "\x1b[0m") << c.name;
    EXPECT_EQ(Decolorize(c.color("x%%y")), "x%%y") << c.name;
  }
}

TEST(ColorTest, EachRoleKeepsItsTextWhenColoursAreOff) {
  ScopedColors off(false);
  for (const RoleCase& c : kRoles) {
    EXPECT_EQ(c.color("a %s %% b"), "a %s %% b") << c.name;
    EXPECT_EQ(c.color(""), "") << c.name;
  }
}

TEST(ColorTest, TheSwitchIsReadAtEachCall) {
  ScopedColors on(true);
  EXPECT_EQ(SuccessColor("OK"), "\x1b[32;1mOK\x1b[0m");
  SetColorsDisabled(true);
  EXPECT_EQ(SuccessColor("OK"), "OK");
}

TEST(ColorTest, ColorizeWritesTheAttributesInOrder) {
  ScopedColors on(true);
  EXPECT_EQ(Colorize("t", {4, 31, 1}), "\x1b[4;31;1mt\x1b[0m");
}

TEST(ColorTest, DecolorizeRemovesOnlyShortSequences) {
  struct Case {
    std::string in;
    // What is removed has at most two numbers of at most two digits and ends in m, K or |. So
    // "1;2;3m" stays for its third number, "100m" for its third digit and "1x" for its ending.
    std::string out;
  } cases[] = {
      {"\x1b[mplain\x1b[K", "plain"},     {"\x1b[1;22|x", "x"},
      {"a\x1b[01;02mb\x1b[0mc", "abc"},   {"\x1b[1;2;3mkept", "\x1b[1;2;3mkept"},
      {"\x1b[100mkept", "\x1b[100mkept"}, {"\x1b[1xkept", "\x1b[1xkept"},
      {"[1mno escape", "[1mno escape"},   {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decolorize(c.in), c.out) << c.in;
}

struct DecisionCase {
  const char* veltocloud;  // nullptr: unset
  const char* skyrel;
  bool terminal;
  bool colors;
};

TEST(ColorTest, DecisionFromSettingAndTerminal) {
  // The first name wins when it is not empty, else the second is asked. Only the exact words
  // "true" and "false" decide; "TRUE", "False" or "yes" leave it to the terminal, which is why
  // "TRUE" appears once with each outcome.
  const DecisionCase cases[] = {
      {"true", nullptr, false, true},   {"true", "false", false, true},
      {"false", nullptr, true, false},  {"false", "true", true, false},
      {"TRUE", nullptr, false, false},  {"TRUE", nullptr, true, true},
      {"False", nullptr, true, true},   {"yes", nullptr, false, false},
      {nullptr, nullptr, false, false}, {nullptr, nullptr, true, true},
      {"", "false", true, false},       {"", "true", false, true},
      {nullptr, "true", false, true},   {"", "", true, true},
  };
  for (const DecisionCase& c : cases) {
    testing_support::FakeHost fake;
    if (c.veltocloud) (void)fake.env.Set("VELTOCLOUD_COLOR", c.veltocloud);
    if (c.skyrel) (void)fake.env.Set("SKYREL_COLOR", c.skyrel);
    fake.host.stdout_is_terminal = c.terminal;
    // Colours start off, so a case that wants them on passes only if Init turns them on.
    ScopedColors restore(false);
    Init(fake.host);
    EXPECT_EQ(ColorsEnabled(fake.env, c.terminal), c.colors);
    EXPECT_EQ(ColorsDisabled(), !c.colors)
        << (c.veltocloud ? c.veltocloud : "unset") << " / " << (c.skyrel ? c.skyrel : "unset")
        << " terminal " << c.terminal;
  }
}

TEST(ColorTest, DecisionIsMadeOnceAtStartUp) {
  testing_support::FakeHost fake;
  (void)fake.env.Set("VELTOCLOUD_COLOR", "true");
  ScopedColors restore(false);
  Init(fake.host);
  (void)fake.env.Set("VELTOCLOUD_COLOR", "false");
  // The changed setting has no effect because Init is not run again; only the switch is read from
  // then on.
  EXPECT_FALSE(ColorsDisabled());
  EXPECT_EQ(FailureColor("FAILED"), "\x1b[31;1mFAILED\x1b[0m");
}

// A terminal's writer passes the sequences on and says whether its stream is
// a terminal, as it was told.
TEST(ColorTest, TerminalWritersPassSequencesAndTellATerminal) {
  testing_support::CapturedStream out;
  for (const bool terminal : {true, false}) {
    // Both rounds write to the same stream, so without this the second would find the sequence
    // twice.
    out.Clear();
    platform::ColorCapableWriter writer(out, terminal);
    (void)writer.Write("\x1b[1mout\x1b[0m\x1b[K");
    EXPECT_EQ(out.text(), "\x1b[1mout\x1b[0m\x1b[K");
    EXPECT_EQ(writer.IsTerminal(), terminal);
  }
}

// The real start-up step on a real terminal, with no colour setting.
TEST(ColorTest, StartUpOnATerminalTurnsColoursOn) {
  testing_support::PtyProcess child([] {
    FakeEnvironment env;
    platform::Host host = platform::ProcessHost();
    host.environment = &env;
    Init(host);
    return (host.stdout_is_terminal ? 10 : 0) + (ColorsDisabled() ? 0 : 1);
  });
  // The exit code holds both answers: 10 for a terminal plus 1 for colours on. A result of 10
  // would mean that the terminal was seen but colours stayed off.
  EXPECT_EQ(child.Wait(), 11);
}

// A reply can hold a title change, a carriage return, an eight-bit CSI: on a
// terminal they are shown, not obeyed.
TEST(ShowControlsTest, ATerminalShowsControlCharacters) {
  struct Case {
    const char* name;
    bool colours;
    // A std::string rather than a plain pointer, because one case has a NUL in the middle and
    // gives its length, 5, explicitly.
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"title change", true, "a\x1b]0;pwned\x07!", R"(a\u001b]0;pwned\u0007!)"},
      {"carriage return and tab", false, "ok\rFAILED\t!", R"(ok\u000dFAILED\u0009!)"},
      {"DEL and NUL", false, std::string("x\x7fy\0z", 5), R"(x\u007fy\u0000z)"},
      {"C1 in UTF-8", false, "\xc2\x9bH", R"(\u009bH)"},
      {"a C1 byte that is not UTF-8", false, "\x9bH\xff", "\\u009bH\xff"},
      {"line feeds stay line breaks", false, "one\ntwo", "one\ntwo"},
      {"letters of other scripts stay", false, "\u79d8 Gr\u00fc\u00dfe", "\u79d8 Gr\u00fc\u00dfe"},
      {"own colours stay while on", true, "\x1b[36;1mdb\r\x1b[0m", "\x1b[36;1mdb\\u000d\x1b[0m"},
      {"other sequences are shown", true, "\x1b[8mhidden\x1b[2J", R"(\u001b[8mhidden\u001b[2J)"},
      {"no colour is own while off", false, "\x1b[36;1mx\x1b[0m", R"(\u001b[36;1mx\u001b[0m)"},
  };
  for (const Case& c : cases) {
    ScopedColors colours(c.colours);
    const std::string shown = ShowControls(c.text);
    EXPECT_EQ(shown, c.want) << c.name;
    // This holds because the escapes are printable text whose backslash is not escaped again, and
    // because line feeds and own colours are kept a second time as well.
    EXPECT_EQ(ShowControls(shown), shown) << c.name;  // shown once is shown for good
  }
}

}  // namespace
}  // namespace sdk::skyrel::terminal
