#include "plugin/commands/frame/columns.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/utils/formatters.hpp"
#include "support/translation.hpp"

namespace plugin::commands::frame {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

struct Disk {
  std::optional<std::string> ID;
  std::string Kind;
  std::optional<double> Size;
  std::optional<std::vector<std::string>> Tags;
};

// The cells of a record's row in the list table.
std::vector<std::string> RowOf(const std::vector<Column<Disk>>& columns, const Disk& disk) {
  std::vector<std::string> cells;
  ListCells(columns, disk, cells);
  return cells;
}

// One column of each kind: the list table and the detail view each take
// theirs from the one list, in its order.
std::vector<Column<Disk>> DiskColumns() {
  return {
      {"ID", Field(&Disk::ID, utils::PAtoA)},
      {"Kind", Field(&Disk::Kind), Where::kDetailOnly},
      {"Size", Field(&Disk::Size, utils::PFtoA), Where::kListOnly},
      {"Tags", Field(&Disk::Tags, ListCell), Where::kBoth,
       [](const Disk& d) { return d.Tags.has_value(); }},
  };
}

TEST(ColumnsTest, TheListTableAndTheDetailViewTakeTheirColumnsFromOneList) {
  const Disk disk{"d-1", "", 2.5, std::vector<std::string>{"a", "b"}};
  EXPECT_THAT(ListHeadings(DiskColumns()), ElementsAre("ID", "Size", "Tags"));
  EXPECT_THAT(RowOf(DiskColumns(), disk), ElementsAre("d-1", "2.5", "a, b"));
  EXPECT_THAT(DetailRows(DiskColumns(), disk),
              ElementsAre(Pair("ID", "d-1"), Pair("Kind", ""), Pair("Tags", "a, b")));
}

// A row with its presence test is left out of the detail view only, and
// only for the records that lack it; the list table keeps its cell.
TEST(ColumnsTest, ARowThatTheRecordLacksIsLeftOutOfTheDetailViewAlone) {
  const Disk bare;
  EXPECT_THAT(RowOf(DiskColumns(), bare), ElementsAre("-", "-", "-"));
  EXPECT_THAT(DetailRows(DiskColumns(), bare), ElementsAre(Pair("ID", "-"), Pair("Kind", "")));
  Disk untagged;
  untagged.Tags.emplace();
  EXPECT_THAT(DetailRows(DiskColumns(), untagged),
              ElementsAre(Pair("ID", "-"), Pair("Kind", ""), Pair("Tags", "-")));
}

// A column of several rows shows one detail row per text under its heading,
// and none for none; the list table never shows it.
TEST(ColumnsTest, AColumnOfSeveralRowsShowsOneDetailRowPerText) {
  const std::vector<Column<Disk>> columns = {
      {"ID", Field(&Disk::ID, utils::PAtoA)},
      {.heading = "Tag",
       .where = Where::kDetailOnly,
       .each = [](const Disk& d) { return d.Tags.value_or(std::vector<std::string>{}); }},
      {"Kind", Field(&Disk::Kind)},
  };
  const Disk tagged{"d-1", "ssd", std::nullopt, std::vector<std::string>{"a", "b"}};
  EXPECT_THAT(ListHeadings(columns), ElementsAre("ID", "Kind"));
  EXPECT_THAT(RowOf(columns, tagged), ElementsAre("d-1", "ssd"));
  EXPECT_THAT(DetailRows(columns, tagged), ElementsAre(Pair("ID", "d-1"), Pair("Tag", "a"),
                                                       Pair("Tag", "b"), Pair("Kind", "ssd")));
  EXPECT_THAT(DetailRows(columns, Disk{}), ElementsAre(Pair("ID", "-"), Pair("Kind", "")));
}

// Headings are message ids, translated in the locale of the moment the
// table is printed.
TEST(ColumnsTest, HeadingsAreTranslatedWhenTheTableIsPrinted) {
  const std::vector<Column<Disk>> columns = {
      {"Created", Field(&Disk::Kind)},
      {"Last Updated", Field(&Disk::Kind), Where::kDetailOnly},
  };
  EXPECT_THAT(ListHeadings(columns), ElementsAre("Created"));
  testing_support::ScopedLocale german("de_DE");
  EXPECT_THAT(ListHeadings(columns), ElementsAre("Erstellt"));
  EXPECT_THAT(DetailRows(columns, Disk{}),
              ElementsAre(Pair("Erstellt", ""), Pair("Zuletzt aktualisiert", "")));
}

TEST(ColumnsTest, DatesAndListsAsTableCells) {
  EXPECT_EQ(DateTimeCell(base::DateTime()), "0001-01-01T00:00:00.000Z");
  EXPECT_EQ(DateTimeCell(base::DateTime::FromCivil(2026, 3, 2, 9, 5, 7, 123456789, 3600)),
            "2026-03-02T09:05:07.123+01:00");
  EXPECT_EQ(OptionalDateTimeCell(std::nullopt), "-");
  EXPECT_EQ(OptionalDateTimeCell(base::DateTime()), "0001-01-01T00:00:00.000Z");
  EXPECT_EQ(ListCell(std::nullopt), "-");
  EXPECT_EQ(ListCell(std::vector<std::string>{}), "-");
  EXPECT_EQ(ListCell(std::vector<std::string>{"a", "b"}), "a, b");
}

}  // namespace
}  // namespace plugin::commands::frame
