#include "sdk/skyrel/terminal/table.hpp"

#include <gtest/gtest.h>

#include "platform/console.hpp"
#include "sdk/skyrel/terminal/color.hpp"
#include "support/allocated.hpp"
#include "support/colors.hpp"
#include "support/fakes.hpp"

namespace sdk::skyrel::terminal {
namespace {

using testing_support::CapturedStream;
using testing_support::ScopedColors;

// Bold heading and cyan bold first cell, as colours on write them.
std::string H(std::string_view text) { return "\x1b[1m" + std::string(text) + "\x1b[0m"; }
std::string C(std::string_view text) { return "\x1b[36;1m" + std::string(text) + "\x1b[0m"; }

class TableTest : public ::testing::Test {
 protected:
  ScopedColors off{false};
  CapturedStream out;
};

TEST_F(TableTest, AlignsPlainCells) {
  std::unique_ptr<Table> t = NewTable(out, {"ID", "Name"});
  t->Add({"1", "alpha"});
  t->Add({"22", "b"});
  t->Print();
  EXPECT_EQ(out.text(),
            "ID   Name   \n"
            "1    alpha   \n"
            "22   b   \n");
}

TEST_F(TableTest, ACellWithLineEndsSpansSeveralLines) {
  std::unique_ptr<Table> t = NewTable(out, {"Key", "Value", "Note"});
  t->Add({"k", "one\ntwo\n", "n"});
  t->Add({"longer", "v", "%d"});
  t->Print();
  EXPECT_EQ(out.text(),
            "Key      Value   Note   \n"
            "k        one     n   \n"
            "         two        \n"
            "                    \n"
            "longer   v       %d   \n");
}

// On a terminal a cell shows the control characters the service sent, and
// its width is that of what is shown; the table's own colours stay. Other
// output gets the bytes as they came. The table's own stream decides.
TEST_F(TableTest, OnATerminalCellsShowTheirControlCharacters) {
  struct Case {
    bool terminal;
    std::string want;
  };
  const Case cases[] = {
      {true, H("ID") + "         " + H("Name") + "   \n" +                      //
                 C(R"(i\u000d1)") + "   " + R"(a\u001b]0;t\u0007)" + "   \n" +  //
                 C("2") + "          b   \n"},
      {false, "ID   Name   \ni\r1   a\x1b]0;t\x07   \n2    b   \n"},
  };
  for (const Case& c : cases) {
    ScopedColors colours(c.terminal);
    out.Clear();
    platform::ColorCapableWriter writer(out, c.terminal);
    std::unique_ptr<Table> t = NewTable(writer, {"ID", "Name"});
    t->Add({"i\r1", "a\x1b]0;t\x07"});
    t->Add({"2", "b"});
    t->Print();
    EXPECT_EQ(out.text(), c.want) << c.terminal;
  }
}

TEST_F(TableTest, ColoursOnColourHeadingsAndFirstCells) {
  ScopedColors on(true);
  std::unique_ptr<Table> t = NewTable(out, {"ID", "Name", ""});
  t->Add({"1\n", "alpha"});
  t->Print();
  EXPECT_EQ(out.text(), H("ID") + "   " + H("Name") + "    " + H("") + "   \n" +  //
                            C("1") + "    alpha   \n" +                           //
                            C("") + "       " + "      \n");
}

TEST_F(TableTest, CellsWithColoursOfTheirOwnAlignAsIfUncoloured) {
  const std::string coloured = "\x1b[36;1mweb-01\x1b[0m";
  std::unique_ptr<Table> t = NewTable(out, {"Name", "State"});
  t->Add({coloured, "\x1b[32;1mok\x1b[0m"});
  t->Add({"db", "down"});
  t->Print();
  EXPECT_EQ(out.text(), "Name     State   \n" + coloured +
                            "   \x1b[32;1mok\x1b[0m   \n"
                            "db       down   \n");
}

TEST_F(TableTest, WidthsCountTerminalColumns) {
  std::unique_ptr<Table> t = NewTable(out, {"\xe5\x90\x8d\xe5\x89\x8d", "x"});  // 名前
  t->Add({"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "1"});                        // 日本語
  t->Add({"Cafe\xcc\x81", "2"});                                                // Café, combining
  t->Add({"\xf0\x9f\x98\x80", "3"});                                            // emoji
  t->Print();
  EXPECT_EQ(out.text(),
            "\xe5\x90\x8d\xe5\x89\x8d     x   \n"
            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e   1   \n"
            "Cafe\xcc\x81     2   \n"
            "\xf0\x9f\x98\x80       3   \n");
}

TEST_F(TableTest, AmbiguousCharactersAreWideUnderAnEastAsianCharacterSet) {
  std::unique_ptr<Table> t = NewTable(out, {"A", "B"}, /*east_asian_width=*/true);
  t->Add({"\xc2\xb1", "1"});  // ±
  t->Add({"ab", "2"});
  t->Add({"abc", "3"});
  t->Print();
  EXPECT_EQ(out.text(),
            "A     B   \n"
            "\xc2\xb1    1   \n"
            "ab    2   \n"
            "abc   3   \n");
}

TEST_F(TableTest, AnEmptyTablePrintsItsHeadingLineOnce) {
  std::unique_ptr<Table> t = NewTable(out, {"ID", "Name"});
  t->Print();
  t->Print();
  EXPECT_EQ(out.text(), "ID   Name   \n");
}

TEST_F(TableTest, EmptyHeadingsPrintBlanks) {
  std::unique_ptr<Table> t = NewTable(out, {"", ""});
  t->Print();
  EXPECT_EQ(out.text(), "      \n");
  out.Clear();
  ScopedColors on(true);
  std::unique_ptr<Table> coloured = NewTable(out, {"", ""});
  coloured->Print();
  EXPECT_EQ(out.text(), H("") + "   " + H("") + "   \n");
}

TEST_F(TableTest, LaterPrintsUseTheGrownWidthsAndNoHeading) {
  std::unique_ptr<Table> t = NewTable(out, {"A", "B"});
  t->Add({"1", "x"});
  t->Print();
  t->Add({"wide", "y"});
  t->Add({"2", "z"});
  t->Print();
  EXPECT_EQ(out.text(),
            "A   B   \n"
            "1   x   \n"
            "wide   y   \n"
            "2      z   \n");
}

TEST_F(TableTest, ShortLongAndEmptyRows) {
  std::unique_ptr<Table> t = NewTable(out, {"A", "B", "C"});
  t->Add({"only"});
  t->Add({});
  t->Add({"1", "2", "3", "extra", "cells"});
  t->Print();
  EXPECT_EQ(out.text(),
            "A      B   C   \n"
            "only   \n"
            "1      2   3   extra   cells   \n");
}

// Far more lines than one write takes, over two prints: every line arrives
// once and in order.
TEST_F(TableTest, AListingOfManyRowsIsWrittenWholeAndInOrder) {
  // Identifiers of seven characters come before the first print, so the
  // first column is seven wide throughout.
  const auto line = [](const std::string& first, const std::string& second) {
    return first + std::string(7 - first.size(), ' ') + "   " + second + "   \n";
  };
  std::unique_ptr<Table> t = NewTable(out, {"ID", "Name"});
  std::string want = line("ID", "Name");
  for (int i = 0; i < 20000; ++i) {
    const std::string id = "i-" + std::to_string(i % 10000 + 1000);
    const bool two_lines = i % 7 == 0;
    t->Add({id, two_lines ? "two\nlines" : "n"});
    want += two_lines ? line(id, "two") + line("", "lines") : line(id, "n");
    if (i == 9999) t->Print();
  }
  t->Print();
  EXPECT_EQ(out.text(), want);
}

// Rows given to PrintRows print as the same rows added and printed would,
// after the rows filed before, in plain output, in colour and on a
// terminal; and none of them is kept while they print.
TEST_F(TableTest, RowsGivenToPrintRowsPrintAsAddedRowsAndAreNotKept) {
  using Rows = std::vector<std::vector<std::string>>;
  const struct {
    const char* name;
    Rows filed;
    Rows given;
    bool colours = false;
    bool terminal = false;
  } cases[] = {
      {"plain", {}, {{"1", "alpha", "x"}, {"22", "b", "yy"}}},
      {"after filed rows", {{"1", "x"}}, {{"wide", "y"}, {"2", "z"}}},
      {"lines", {}, {{"k", "one\ntwo\n", "n"}, {"longer", "v", "%d"}}},
      {"short, long and empty", {{"only"}}, {{}, {"1", "2", "3", "extra", "cells"}, {"x"}}},
      {"in colour", {}, {{"1\n", "alpha"}, {"\x1b[31mred\x1b[0m", ""}}, true},
      {"on a terminal", {{"i\r1", "a"}}, {{"2", "\x1b]0;t\x07"}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedColors colours(c.colours);
    const std::vector<std::string> headings = {"ID", "Name", "Note"};
    CapturedStream added, given;
    platform::ColorCapableWriter added_to(added, c.terminal), given_to(given, c.terminal);
    std::unique_ptr<Table> a = NewTable(added_to, headings);
    for (const Rows* rows : {&c.filed, &c.given}) {
      for (const std::vector<std::string>& row : *rows) a->Add(row);
    }
    a->Print();
    std::unique_ptr<Table> g = NewTable(given_to, headings);
    for (const std::vector<std::string>& row : c.filed) g->Add(row);
    g->PrintRows(c.given.size(),
                 [&](size_t i, std::vector<std::string>& cells) { cells = c.given[i]; });
    EXPECT_EQ(given.text(), added.text());
    g->PrintRows(0, nullptr);
    EXPECT_EQ(given.text(), added.text()) << "a later print prints nothing more";
  }

  constexpr size_t kRows = 200000;
  std::string want = "ID          Name   Note   \n";
  for (size_t i = 0; i < kRows; ++i) {
    want += "row-" + std::to_string(i % 10000 + 10000) + "   -      -   \n";
  }
  testing_support::ExpectingStream stream(want);
  const testing_support::HeapPeak peak;
  std::unique_ptr<Table> t = NewTable(stream, {"ID", "Name", "Note"});
  t->PrintRows(kRows, [](size_t i, std::vector<std::string>& cells) {
    cells = {"row-" + std::to_string(i % 10000 + 10000), "-", "-"};
  });
  EXPECT_TRUE(stream.Matched()) << "first difference at byte " << stream.Written();
  // A block of output and one row's cells, however many rows.
  if (const std::optional<size_t> rise = peak.Rise()) {
    EXPECT_LE(*rise, 256u * 1024);
  }
}

// A cell of many lines prints every line, the other cells empty beside it,
// and costs the table its text, not a row of cells for each line: while the
// row is filed and while it is printed.
TEST_F(TableTest, ACellOfManyLinesCostsItsLinesNotARowPerLine) {
  constexpr size_t kLines = 200000;
  struct Case {
    const char* name;
    std::string cell;
    // The printed text of line k of the cell (the first is line 0).
    std::string (*line)(size_t k);
  };
  const Case cases[] = {
      {"line feeds alone", std::string(kLines - 1, '\n'), [](size_t) { return std::string(); }},
      {"a word on every line",
       [] {
         std::string cell;
         for (size_t k = 0; k < kLines; ++k) cell += (k ? "\nw" : "w") + std::to_string(k % 10);
         return cell;
       }(),
       [](size_t k) { return "w" + std::to_string(k % 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Widths: "i-22" and "Name", the path column last and never filled.
    std::string want = "ID     Name   Path   \n";
    want += "i-1    " + c.line(0) + std::string(4 - c.line(0).size(), ' ') + "   p   \n";
    for (size_t k = 1; k < kLines; ++k) {
      want += "       " + c.line(k) + std::string(4 - c.line(k).size(), ' ') + "      \n";
    }
    want += "i-22   n      /a/b   \n";

    testing_support::ExpectingStream stream(want);
    const std::optional<size_t> before = testing_support::AllocatedBytes();
    std::unique_ptr<Table> t = NewTable(stream, {"ID", "Name", "Path"});
    t->Add({"i-1", c.cell, "p"});
    t->Add({"i-22", "n", "/a/b"});
    const std::optional<size_t> filed = testing_support::AllocatedBytes();
    t->Print();
    EXPECT_TRUE(stream.Matched()) << "first difference at byte " << stream.Written();

    if (!before) continue;  // the heap is counted where AddressSanitizer is built in
    // The cell's text, a block of it stored, a block of output and the cells;
    // a row of three cells per line would take some fifty times the text.
    const size_t bound = *before + 2 * c.cell.size() + 512 * 1024;
    EXPECT_LE(*filed, bound);
    EXPECT_LE(*stream.PeakAllocated(), bound);
  }
}

TEST_F(TableTest, ATwoColumnObjectTable) {
  std::unique_ptr<Table> t = NewTable(out, {"", ""});
  t->Add({"ID", "7"});
  t->Add({"Status", "ACTIVE"});
  t->Print();
  EXPECT_EQ(out.text(),
            "            \n"
            "ID       7   \n"
            "Status   ACTIVE   \n");
}

}  // namespace
}  // namespace sdk::skyrel::terminal
