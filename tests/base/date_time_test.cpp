#include "base/date_time.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(DateTimeTest, ReadsAcceptedFormsAndWritesMilliseconds) {
  struct Case {
    const char* in;
    const char* written;
    int64_t unix_seconds;
    int32_t nanos;
  };
  const Case cases[] = {
      {"2019-05-01T12:00:00Z", "2019-05-01T12:00:00.000Z", 1556712000, 0},
      {"2019-05-01T12:00:00.123456789+02:00", "2019-05-01T12:00:00.123+02:00", 1556704800,
       123456789},
      {"2019-05-01T12:00:00", "2019-05-01T12:00:00.000Z", 1556712000, 0},
      {"", "1970-01-01T00:00:00.000Z", 0, 0},
      {"2019-05-01T14:30:00.250+02:00", "2019-05-01T14:30:00.250+02:00", 1556713800, 250000000},
      {"2019-05-01T12:00:00.999999Z", "2019-05-01T12:00:00.999Z", 1556712000, 999999000},
      {"2019-05-01T12:00:00.5-05:30", "2019-05-01T12:00:00.500-05:30", 1556731800, 500000000},
      // A fraction longer than nanoseconds is cut.
      {"2019-05-01T12:00:00.1234567891234Z", "2019-05-01T12:00:00.123Z", 1556712000, 123456789},
      {"2020-02-29T00:00:00Z", "2020-02-29T00:00:00.000Z", 1582934400, 0},
      {"2000-02-29T23:59:59Z", "2000-02-29T23:59:59.000Z", 951868799, 0},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z", -62135596800, 0},
      {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z", 253402300799, 999000000},
      {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500Z", -1, 500000000},
  };
  for (const Case& c : cases) {
    Result<DateTime> t = DateTime::Parse(c.in);
    ASSERT_TRUE(t.ok()) << c.in << ": " << t.error().Text();
    EXPECT_EQ(t.value().Format(), c.written) << c.in;
    EXPECT_EQ(t.value().unix_seconds(), c.unix_seconds) << c.in;
    EXPECT_EQ(t.value().nanos(), c.nanos) << c.in;
  }
}

TEST(DateTimeTest, RejectsTextsInNoAcceptedForm) {
  const char* const cases[] = {
      "2019-05-01 12:00:00Z",        // a blank in place of "T"
      "2019-05-01T12:00:00+0200",    // offset without colon
      "2019-02-29T00:00:00Z",        // no 29th of February in 2019
      "1900-02-29T00:00:00Z",        // nor in 1900
      "2019-04-31T00:00:00Z",        // April has 30 days
      "2019-13-01T00:00:00Z",        // month
      "2019-05-01T24:00:00Z",        // hour
      "2019-05-01T12:60:00Z",        // minute
      "2019-05-01T12:00:60Z",        // second
      "2019-05-01T12:00:00.Z",       // a point without digits
      "2019-05-01T12:00Z",           // no seconds
      "19-05-01T12:00:00Z",          // two-digit year
      "2019-5-01T12:00:00Z",         // one-digit month
      "2019-05-01t12:00:00Z",        // lower-case t
      "2019-05-01T12:00:00z",        // lower-case z
      "2019-05-01T12:00:00Z extra",  // trailing text
      "2019-05-01",                  // a date alone
      "now",
  };
  for (const char* c : cases) {
    Result<DateTime> t = DateTime::Parse(c);
    EXPECT_FALSE(t.ok()) << c;
    if (!t.ok()) {
      EXPECT_EQ(t.error().Text().rfind(std::string("parsing time \"") + c + "\"", 0), 0u);
    }
  }
}

TEST(DateTimeTest, ZeroValueIsYearOne) {
  DateTime zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero.Format(), "0001-01-01T00:00:00.000Z");
  EXPECT_FALSE(DateTime::FromUnix(0).IsZero());
  // The zero instant seen from another zone is still the zero instant.
  EXPECT_TRUE(DateTime::FromUnix(zero.unix_seconds(), 0, 3600).IsZero());
}

TEST(DateTimeTest, KeepsOffsetAndInstant) {
  DateTime a = DateTime::Parse("2019-05-01T14:00:00+02:00").value();
  DateTime b = DateTime::Parse("2019-05-01T12:00:00Z").value();
  EXPECT_EQ(a.unix_seconds(), b.unix_seconds());
  EXPECT_EQ(a.offset_seconds(), 7200);
  EXPECT_FALSE(a == b);  // same instant, other offset
  EXPECT_EQ(DateTime::FromCivil(2019, 5, 1, 14, 0, 0, 0, 7200), a);
}

TEST(DateTimeTest, WritesYearsOutsideFourDigits) {
  EXPECT_EQ(DateTime::FromCivil(10000, 1, 1, 0, 0, 0).Format(), "10000-01-01T00:00:00.000Z");
  EXPECT_EQ(DateTime::FromCivil(-1, 12, 31, 0, 0, 0).Format(), "-0001-12-31T00:00:00.000Z");
  EXPECT_EQ(DateTime::FromCivil(0, 2, 29, 0, 0, 0).Format(), "0000-02-29T00:00:00.000Z");
}

TEST(DateTimeTest, CalendarHelpers) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2020));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2019));
  EXPECT_EQ(DaysInMonth(2019, 2), 28);
  EXPECT_EQ(DaysInMonth(2020, 2), 29);
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(1, 1, 1), -719162);
}

}  // namespace
}  // namespace base
