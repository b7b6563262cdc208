/*
 * Converts between date-time text, calendar fields and seconds since 1970. Parse checks the fields
 * and passes them to FromCivil, which counts days and takes the offset away, so the stored seconds
 * are UTC; Format adds the offset again and splits the sum back into fields. Both day conversions
 * start their years on 1 March, which puts the leap day last, and work in eras of 400 years, or
 * 146097 days.
 */
#include "base/date_time.hpp"

#include "base/format.hpp"

namespace base {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Division in C++ cuts toward zero, which would put the second before 1970 on day 0; rounding down
// gives day -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct Civil {
  int64_t year;
  int month;
  int day;
};

Civil CivilFromDays(int64_t days) {
  // Moves day 0 to 0000-03-01. Day 0 of 1970 then becomes day 135080 of era 4, year 369 of that
  // era, day 306 of the year: 1 January.
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t doe = days - era * 146097;
  // The corrections take out the leap days passed so far, so that the last day of a leap year does
  // not count as the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0; five of them in a row from March take 153 days.
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the next civil year.
  return {yoe + era * 400 + (month <= 2), month, day};
}

void AppendDigits(std::string& out, int64_t value, int width) {
  std::string digits = std::to_string(value);
  // The width is a minimum: a longer value is written whole.
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// A cursor over the text being read; every step fails softly.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  bool Digits(int n, int& out) {
    // On failure neither the position nor `out` changes.
    if (pos_ + n > s_.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
      const char c = s_[pos_ + i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    pos_ += n;
    out = v;
    return true;
  }
  bool Literal(char c) {
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool Peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool PeekDigitAt(size_t offset) const {
    return pos_ + offset < s_.size() && s_[pos_ + offset] >= '0' && s_[pos_ + offset] <= '9';
  }
  // Checks no bounds, so a caller must have peeked first.
  char Next() { return s_[pos_++]; }
  bool AtEnd() const { return pos_ == s_.size(); }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

Error ParseFailure(std::string_view text, std::string_view why) {
  return Error::New(Format("parsing time %q: %s", {text, why}));
}

}  // namespace

bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int64_t year, int month) {
  // The month must be 1 to 12, as it indexes the table.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yoe = year - era * 400;
  const int64_t mp = month > 2 ? month - 3 : month + 9;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime DateTime::FromUnix(int64_t seconds, int32_t nanos, int32_t offset_seconds) {
  DateTime t;
  t.seconds_ = seconds + FloorDiv(nanos, 1000000000);
  // Keeps nanos within 0 to 999999999: -1 becomes 999999999 of the second before.
  t.nanos_ = static_cast<int32_t>(nanos - FloorDiv(nanos, 1000000000) * 1000000000);
  t.offset_ = offset_seconds;
  return t;
}

DateTime DateTime::FromCivil(int64_t year, int month, int day, int hour, int minute, int second,
                             int32_t nanos, int32_t offset_seconds) {
  // Month 13 of 2024 is month 24300 counted from year 0, which splits into year 2025, month 1.
  const int64_t months = year * 12 + (month - 1);
  const int64_t y = FloorDiv(months, 12);
  const int m = static_cast<int>(months - y * 12) + 1;
  // Only the month needs normalising; the day and the smaller fields carry over through the sum,
  // so day 0 is the last day of the month before.
  const int64_t local =
      (DaysFromCivil(y, m, 1) + day - 1) * kSecondsPerDay + hour * 3600LL + minute * 60LL + second;
  return FromUnix(local - offset_seconds, nanos, offset_seconds);
}

Result<DateTime> DateTime::Parse(std::string_view text) {
  if (text.empty()) return FromUnix(0);
  Scanner in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!(in.Digits(4, year) && in.Literal('-') && in.Digits(2, month) && in.Literal('-') &&
        in.Digits(2, day) && in.Literal('T') && in.Digits(2, hour) && in.Literal(':') &&
        in.Digits(2, minute) && in.Literal(':') && in.Digits(2, second))) {
    return ParseFailure(text, "not a date-time of the form 2006-01-02T15:04:05Z07:00");
  }
  if (month < 1 || month > 12) return ParseFailure(text, "month out of range");
  // Relies on the month check above, since DaysInMonth does not check its argument.
  if (day < 1 || day > DaysInMonth(year, month)) return ParseFailure(text, "day out of range");
  if (hour > 23) return ParseFailure(text, "hour out of range");
  if (minute > 59) return ParseFailure(text, "minute out of range");
  if (second > 59) return ParseFailure(text, "second out of range");

  int32_t nanos = 0;
  // A "." without a digit is left unread, and the check for extra text then rejects it.
  if (in.Peek('.') && in.PeekDigitAt(1)) {
    in.Next();
    int digits = 0;
    while (in.PeekDigitAt(0)) {
      const int d = in.Next() - '0';
      if (digits++ < 9) nanos = nanos * 10 + d;
    }
    // Scales a short fraction to nanoseconds: ".5" is read as 5 and becomes 500000000.
    for (; digits < 9; ++digits) nanos *= 10;
  }

  int32_t offset = 0;
  if (in.Literal('Z')) {
  } else if (in.Peek('+') || in.Peek('-')) {
    // The sign is kept apart from the hours so that "-00:30" still gives -1800.
    const int sign = in.Next() == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!(in.Digits(2, oh) && in.Literal(':') && in.Digits(2, om))) {
      return ParseFailure(text, "not a zone offset of the form -07:00");
    }
    if (oh > 23 || om > 59) return ParseFailure(text, "zone offset out of range");
    offset = sign * (oh * 3600 + om * 60);
  }
  if (!in.AtEnd()) return ParseFailure(text, "extra text after the date-time");
  return FromCivil(year, month, day, hour, minute, second, nanos, offset);
}

std::string DateTime::Format() const {
  const int64_t local = seconds_ + offset_;
  const int64_t days = FloorDiv(local, kSecondsPerDay);
  const int64_t of_day = local - days * kSecondsPerDay;
  const Civil c = CivilFromDays(days);
  std::string out;
  out.reserve(29);
  if (c.year < 0) out += '-';
  AppendDigits(out, c.year < 0 ? -c.year : c.year, 4);
  out += '-';
  AppendDigits(out, c.month, 2);
  out += '-';
  AppendDigits(out, c.day, 2);
  out += 'T';
  AppendDigits(out, of_day / 3600, 2);
  out += ':';
  AppendDigits(out, of_day / 60 % 60, 2);
  out += ':';
  AppendDigits(out, of_day % 60, 2);
  out += '.';
  // Cutting instead of rounding means 999999999 shows as 999 and never has to carry into the
  // seconds.
  AppendDigits(out, nanos_ / 1000000, 3);
  if (offset_ == 0) {
    out += 'Z';
  } else {
    // Splits the magnitude, since the sign is written separately: -5400 is 90 minutes, shown as
    // "-01:30".
    const int32_t minutes = (offset_ < 0 ? -offset_ : offset_) / 60;
    out += offset_ < 0 ? '-' : '+';
    AppendDigits(out, minutes / 60, 2);
    out += ':';
    AppendDigits(out, minutes % 60, 2);
  }
  return out;
}

}  // namespace base
