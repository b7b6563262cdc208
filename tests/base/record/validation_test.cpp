/*
 * Exercises the date-time text test, the registry of named formats and the wording of validation
 * failures. The failure builders hand back a base::Error. Its Text gives the message, while As
 * recovers the concrete ValidationFailure or FailureList so that the code, the name and the nested
 * entries can be read.
 */
#include "base/record/validation.hpp"

#include <gtest/gtest.h>

namespace base::record {
namespace {

TEST(DateTimeFormatTest, AcceptsRealDatesInEitherCase) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The rows mark the edges: hours end at 23, and minutes and seconds at 59, so 12:00:60 is
  // refused; a fraction may be left out but not left empty; an offset needs its colon; the year
  // has exactly four digits; and 29 February passes in 2020 but not in 2019.
  const Case cases[] = {
      {"2019-05-01T12:00:00.000Z", true},
      {"2019-05-01t12:00:00z", true},
      {"2019-05-01T12:00:00+02:00", true},
      {"2019-05-01T12:00:00.123456789-05:30", true},
      {"0000-01-01T00:00:00.000Z", true},
      {"2020-02-29T23:59:59Z", true},
      {"2019-02-29T00:00:00Z", false},
      {"2019-05-01T24:00:00Z", false},
      {"2019-05-01T12:60:00Z", false},
      {"2019-05-01T12:00:60Z", false},
      {"2019-05-01T12:00:00", false},
      {"2019-05-01 12:00:00Z", false},
      {"2019-05-01T12:00:00.Z", false},
      {"2019-05-01T12:00:00+0200", false},
      {"10000-01-01T00:00:00.000Z", false},
      {"-0001-01-01T00:00:00.000Z", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDateTimeText(c.text), c.valid) << c.text;
}

TEST(FormatRegistryTest, DefaultKnowsDateTime) {
  EXPECT_NE(DefaultFormats().Find("date-time"), nullptr);
  EXPECT_EQ(DefaultFormats().Find("uuid"), nullptr);
  // A registry built by hand starts without date-time; only DefaultFormats brings it.
  FormatRegistry custom;
  EXPECT_EQ(custom.Find("date-time"), nullptr);
  custom.Add("yes", [](std::string_view t) { return t == "yes"; });
  EXPECT_FALSE(CheckFormat(custom, "answer", "yes", "yes"));
}

TEST(FailureTextTest, SingleFailures) {
  struct Case {
    base::Error failure;
    int code;
    const char* text;
  };
  // An unknown format and a text that breaks a known one share code 601, so only the message tells
  // them apart. The last two rows make the same CheckFormat call and differ only in the registry.
  const Case cases[] = {
      {RequiredFailure("action"), 602, "action in body is required"},
      {EnumFailure("procType", "x", {"dedicated", "shared"}), 606,
       "procType in body should be one of [dedicated shared]"},
      {EnumFailure("state", "", {"in progress", "failed"}), 606,
       "state in body should be one of [in progress failed]"},
      {FormatFailure("created", "date-time", "a\"b\\c\n"), 601,
       "created in body must be of type date-time: \"a\\\"b\\\\c\\n\""},
      {UnknownFormatFailure("date-time"), 601, "date-time is an invalid type name"},
      {CheckFormat(FormatRegistry{}, "created", "date-time", "x"), 601,
       "date-time is an invalid type name"},
      {CheckFormat(DefaultFormats(), "created", "date-time", "x"), 601,
       "created in body must be of type date-time: \"x\""},
  };
  for (const Case& c : cases) {
    const auto* f = c.failure.As<ValidationFailure>();
    // Stops the test here, since f is dereferenced on the next lines.
    ASSERT_NE(f, nullptr) << c.text;
    EXPECT_EQ(f->code(), c.code) << c.text;
    EXPECT_EQ(c.failure.Text(), c.text);
  }
}

TEST(FailureTextTest, ListsNestLineByLine) {
  base::Error inner = MakeFailureList({RequiredFailure("userID")});
  base::Error outer =
      MakeFailureList({RequiredFailure("action"), inner, EnumFailure("level", "x", {"info"})});
  // A nested list prints its own heading and its entries at the same depth, so the text alone does
  // not show where the inner list ends.
  EXPECT_EQ(outer.Text(),
            "validation failure list:\naction in body is required\nvalidation failure list:\n"
            "userID in body is required\nlevel in body should be one of [info]");
  const auto* list = outer.As<FailureList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->code(), 422);
  // The inner list counts as one entry of three; it is not flattened into the outer one.
  EXPECT_EQ(list->failures().size(), 3u);
  EXPECT_EQ(list->failures()[1].As<FailureList>()->failures()[0].As<ValidationFailure>()->name(),
            "userID");
}

}  // namespace
}  // namespace base::record
