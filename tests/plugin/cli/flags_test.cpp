/*
 * Tests how command-line flags are reordered, parsed, read back and described in help. ParseFlags
 * turns arguments into values by flag name plus the rest that it did not consume, and an
 * Invocation built from both halves answers typed reads. The parsing tests share the table in
 * Flags(), while the typed keys below name the same flags for reading. ReorderArgs works on bare
 * arguments and HelpLine on a single flag, so neither needs that table.
 */
#include "plugin/cli/flags.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plugin::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The key's type carries the kind, so Value returns text, a number or a bool accordingly. The name
// has to match the table in Flags(), or the read finds nothing.
constexpr TextFlag kImage{"image"};
constexpr NumberFlag kMemory{"memory"};
constexpr SwitchFlag kJSON{"json"};
constexpr SwitchFlag kHelp{"help"};

// Built on first use and shared by reference. Only help has a second name; a value given as -h is
// read back under "help".
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {FlagKind::kString, "image", "Image"},
      {FlagKind::kNumber, "memory", "Memory"},
      {FlagKind::kBool, "json", "JSON"},
      {FlagKind::kBool, "help", "show help", {"h"}},
  };
  return flags;
}

TEST(ParseFlags, ReadsValuesInEveryForm) {
  // One dash or two mean the same, and a value comes after "=" or as the next argument.
  base::Result<ParsedFlags> p = ParseFlags(
      Flags(), {"-image", "a", "--memory=2.5", "-json=false", "--image", "--json", "-h", "NAME"});
  ASSERT_TRUE(p.ok()) << p.error().Text();
  Invocation inv("cmd", p.value().rest, p.value().values);
  // A text flag takes the next argument whatever it is; the last one wins.
  EXPECT_EQ(inv.Value(kImage), "--json");
  EXPECT_EQ(inv.Value(kMemory), 2.5);
  // The second --image took "--json" as its text, so that argument does not turn the switch on
  // again and the earlier -json=false stands.
  EXPECT_FALSE(inv.Value(kJSON));
  EXPECT_TRUE(inv.Value(kHelp));
  EXPECT_THAT(inv.Args(), ElementsAre("NAME"));
}

TEST(ParseFlags, StopsAtTheFirstNonFlagOrAfterTheTerminator) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> rest;
  };
  // The terminator "--" is dropped from the rest, whereas a lone "-" is an ordinary argument that
  // ends the flags and stays in it.
  const Case cases[] = {
      {{"--json", "NAME", "--memory", "2"}, {"NAME", "--memory", "2"}},
      {{"--json", "-", "x"}, {"-", "x"}},
      {{"--json", "--", "--memory", "2"}, {"--memory", "2"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    base::Result<ParsedFlags> p = ParseFlags(Flags(), c.args);
    ASSERT_TRUE(p.ok()) << p.error().Text();
    EXPECT_THAT(p.value().rest, ElementsAreArray(c.rest));
  }
}

// Value falls back on an empty result even for a name that no flag declares; IsSet tells a missing
// value from one that happens to be empty.
TEST(ParseFlags, UnsetFlagsReadAsEmptyZeroAndFalse) {
  base::Result<ParsedFlags> p = ParseFlags(Flags(), {});
  ASSERT_TRUE(p.ok());
  Invocation inv("cmd", p.value().rest, p.value().values);
  EXPECT_EQ(inv.Value(kImage), "");
  EXPECT_EQ(inv.Value(kMemory), 0);
  EXPECT_FALSE(inv.Value(kJSON));
  EXPECT_FALSE(inv.IsSet("json"));
  EXPECT_FALSE(inv.Value(SwitchFlag{"undeclared"}));
  EXPECT_EQ(inv.Value(TextFlag{"memory"}), "");  // a value of another kind reads as unset too
}

// A switch given as false is still given: Given tells it from one not
// given, while Value reads both as false.
TEST(ParseFlags, ASwitchGivenAsFalseIsNotASwitchNotGiven) {
  struct Case {
    std::vector<std::string> args;
    std::optional<bool> given;
    bool read;
  };
  // The last mention of a switch wins, so "--json", "--json=false" is given as false. In
  // "--image", "--json" the second argument is image's text, and the switch counts as not given.
  const Case cases[] = {
      {{"--json"}, true, true},
      {{"-json=true"}, true, true},
      {{"--json=false"}, false, false},
      {{"--json=0"}, false, false},
      {{"--json", "--json=false"}, false, false},
      {{"--image", "--json"}, std::nullopt, false},
      {{}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    base::Result<ParsedFlags> p = ParseFlags(Flags(), c.args);
    ASSERT_TRUE(p.ok()) << p.error().Text();
    const Invocation inv("cmd", p.value().rest, p.value().values);
    const std::string shown = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(inv.Given(kJSON), c.given) << shown;
    EXPECT_EQ(inv.Value(kJSON), c.read) << shown;
  }
  // A flag of another kind is no switch, given or not.
  EXPECT_EQ(Invocation("cmd", {}, {{"image", std::string("x")}}).Given(SwitchFlag{"image"}),
            std::nullopt);
}

// Every read while recording is logged with the kind it was read as, given
// or not, declared or not; none before or after.
TEST(Invocation, RecordsEveryFlagReadWithItsKind) {
  Invocation inv("cmd", {}, {{"image", std::string("x")}});
  std::vector<FlagRead> reads;
  EXPECT_EQ(inv.Value(kImage), "x");
  // The invocation writes to this vector through the pointer until RecordReads(nullptr), so the
  // vector must live at least that long.
  inv.RecordReads(&reads);
  EXPECT_EQ(inv.Value(kImage), "x");
  EXPECT_EQ(inv.Value(kMemory), 0);
  EXPECT_EQ(inv.Given(kJSON), std::nullopt);
  // image holds text, so reading it as a switch gives false, yet the log shows a kBool read of
  // that name. This lets a caller spot a flag that is read as the wrong kind.
  EXPECT_FALSE(inv.Value(SwitchFlag{"image"}));
  inv.RecordReads(nullptr);
  EXPECT_FALSE(inv.Value(kHelp));
  EXPECT_THAT(
      reads,
      ElementsAre(FlagRead{FlagKind::kString, "image"}, FlagRead{FlagKind::kNumber, "memory"},
                  FlagRead{FlagKind::kBool, "json"}, FlagRead{FlagKind::kBool, "image"}));
}

TEST(ParseFlags, NumbersInEveryAcceptedSyntax) {
  struct Case {
    const char* text;
    double want;
  };
  // 0x1p4 is 1 times 2 to the 4th, 16; a hexadecimal number needs the p exponent, as ErrorTexts
  // rejects 0x10. 1e-400 is too small for a double and quietly becomes 0, while the too large
  // 1e400 is an error.
  const Case cases[] = {{"4", 4},       {"-2.5", -2.5}, {"+.5", 0.5},    {"1e3", 1000},
                        {"1E-2", 0.01}, {"0x1p4", 16},  {"1e-400", 0.0}, {"5.", 5}};
  for (const Case& c : cases) {
    base::Result<ParsedFlags> p = ParseFlags(Flags(), {"--memory", c.text});
    ASSERT_TRUE(p.ok()) << c.text << ": " << p.error().Text();
    EXPECT_EQ(std::get<double>(p.value().values["memory"]), c.want) << c.text;
  }
  // Only acceptance is checked, since a NaN compares unequal even to itself. Case does not matter.
  for (const char* text : {"inf", "-Infinity", "NaN"}) {
    EXPECT_TRUE(ParseFlags(Flags(), {"--memory", text}).ok()) << text;
  }
}

TEST(ParseFlags, ErrorTexts) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Messages name the flag with one dash however it was typed, and leave out its "=value" when it
  // is undefined. "--json=" has an empty value, which is an error and not the same as a bare
  // "--json". Three dashes or a missing name are reported as bad syntax, not as an undefined flag.
  const Case cases[] = {
      {{"--bogus"}, "flag provided but not defined: -bogus"},
      {{"--bogus=1"}, "flag provided but not defined: -bogus"},
      {{"--image"}, "flag needs an argument: -image"},
      {{"--memory", "many"}, "invalid value \"many\" for flag -memory: parse error"},
      {{"--memory=1e400"}, "invalid value \"1e400\" for flag -memory: value out of range"},
      {{"--memory", "1_0"}, "invalid value \"1_0\" for flag -memory: parse error"},
      {{"--memory", " 1"}, "invalid value \" 1\" for flag -memory: parse error"},
      {{"--memory", "0x10"}, "invalid value \"0x10\" for flag -memory: parse error"},
      {{"--memory", "+nan"}, "invalid value \"+nan\" for flag -memory: parse error"},
      {{"--json=yes"}, "invalid boolean value \"yes\" for -json: parse error"},
      {{"--json="}, "invalid boolean value \"\" for -json: parse error"},
      {{"---json"}, "bad flag syntax: ---json"},
      {{"-=x"}, "bad flag syntax: -=x"},
  };
  for (const Case& c : cases) {
    base::Result<ParsedFlags> p = ParseFlags(Flags(), c.args);
    EXPECT_EQ(p.error().Text(), c.error) << c.args.front();
  }
}

TEST(ReorderArgs, MovesTheFlagsFromTheFirstOneUpToTheTerminatorToTheFront) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  // In "A", "--json", "--", "--x", "B" the stretch from --json up to "--" goes ahead of A, and the
  // terminator and what follows keep their places. The stretch moves as a whole, so "--image",
  // "X", "NAME" is not split to bring a later flag forward. A lone "-" is no flag and starts no
  // such stretch.
  const Case cases[] = {
      {{"NAME", "--image", "X", "--memory", "2"}, {"--image", "X", "--memory", "2", "NAME"}},
      {{"--image", "X", "NAME", "--memory", "2"}, {"--image", "X", "NAME", "--memory", "2"}},
      {{"A", "-", "B"}, {"A", "-", "B"}},
      {{"A", "--json", "--", "--x", "B"}, {"--json", "A", "--", "--x", "B"}},
      {{"A", "--", "B"}, {"A", "--", "B"}},
  };
  for (const Case& c : cases) EXPECT_THAT(ReorderArgs(c.in), ElementsAreArray(c.out));
}

// The tab separates the two cells that AlignColumns pads later. Numbers show a default of 0, while
// text flags and switches show none.
TEST(HelpLine, ShowsValueAndDefaultByKind) {
  EXPECT_EQ(HelpLine({FlagKind::kBool, "json", "Format output in JSON"}),
            "--json\tFormat output in JSON");
  EXPECT_EQ(HelpLine({FlagKind::kString, "image", "Image"}), "--image value\tImage");
  EXPECT_EQ(HelpLine({FlagKind::kNumber, "memory", "Memory"}),
            "--memory value\tMemory (default: 0)");
  EXPECT_EQ(HelpLine({FlagKind::kBool, "help", "show help", {"h"}}), "--help, -h\tshow help");
}

}  // namespace
}  // namespace plugin::cli
