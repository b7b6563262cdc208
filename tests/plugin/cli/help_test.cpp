/*
 * Checks how help text is made: a template is filled in, its tab-separated cells are lined up, and
 * the result is written to a stream. AlignColumns is tried alone first, then DefaultHelpPrinter
 * with both steps together.
 */
#include "plugin/cli/help.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace plugin::cli {
namespace {

TEST(AlignColumns, PadsTheFirstCellOfEachBlockToItsWidestPlusTwo) {
  EXPECT_EQ(AlignColumns("OPTIONS:\n   --json\tFormat\n   --memory value\tAmount\n"),
            "OPTIONS:\n   --json          Format\n   --memory value  Amount\n");
}

// "longer" sets the width to 6 + 2 = 8, so "a" gets 7 spaces; after the empty line "bb" starts
// afresh with 2 + 2.
TEST(AlignColumns, ALineWithoutTabEndsTheBlock) {
  EXPECT_EQ(AlignColumns("a\tx\nlonger\ty\n\nbb\tz\n"), "a       x\nlonger  y\n\nbb  z\n");
}

// é takes two bytes but counts as one character, hence three spaces to reach 2 + 2 columns.
TEST(AlignColumns, CountsCharactersNotBytesAndKeepsAMissingLastLineEnd) {
  EXPECT_EQ(AlignColumns("é\t1\nab\t2"), "é   1\nab  2");
}

// The middle line has no second tab, so "b" and "yyy" are padded separately.
TEST(AlignColumns, AlignsLaterColumnsWithinTheirOwnBlocks) {
  EXPECT_EQ(AlignColumns("a\tb\tc\naa\tb\nx\tyyy\tz\n"), "a   b  c\naa  b\nx   yyy  z\n");
}

TEST(DefaultHelpPrinter, RendersAlignsAndWrites) {
  testing_support::CapturedStream out, err;
  DefaultHelpPrinter(out, err, "{{range .}}{{.}}\n{{end}}",
                     TemplateValue::List({"--a\tA", "--bb\tB"}));
  EXPECT_EQ(out.text(), "--a   A\n--bb  B\n");
  EXPECT_EQ(err.text(), "");
}

TEST(DefaultHelpPrinter, ATemplateThatDoesNotRenderIsReportedOnTheErrorStream) {
  testing_support::CapturedStream out, err;
  DefaultHelpPrinter(out, err, "{{range .}}", TemplateValue::List({}));
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "help template: missing {{end}}\n");
}

TEST(CommandHelpTemplate, JoinsTheHeadingsWithTheFixedPieces) {
  EXPECT_EQ(CommandHelpTemplate("N:", "U:", "O:"),
            "N:\n{{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}} - {{.Description}}\n\n"
            "U:\n{{.Usage}}\n{{with .VisibleFlags}}\nO:\n{{range .}}   {{.}}\n{{end}}{{end}}\n");
}

}  // namespace
}  // namespace plugin::cli
