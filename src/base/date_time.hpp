#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace base {

// An instant with the zone offset it was read or made with. Seconds count from
// 1970-01-01T00:00:00Z on the proleptic Gregorian calendar, so year 1 and
// earlier are representable.
class DateTime {
 public:
  // The zero date-time, 0001-01-01T00:00:00Z.
  DateTime() = default;

  static DateTime FromUnix(int64_t seconds, int32_t nanos = 0, int32_t offset_seconds = 0);
  // A wall-clock time in the zone `offset_seconds` east of UTC. Fields out of
  // their range carry over (month 13 is January of the next year).
  static DateTime FromCivil(int64_t year, int month, int day, int hour, int minute, int second,
                            int32_t nanos = 0, int32_t offset_seconds = 0);

  // Reads "2006-01-02T15:04:05" with an optional fraction of any length
  // (nanoseconds kept, the rest cut) and "Z", "+hh:mm", "-hh:mm" or no zone
  // (UTC). Empty text is 1970-01-01T00:00:00Z.
  static Result<DateTime> Parse(std::string_view text);

  // "2006-01-02T15:04:05.000Z" in the kept offset: exactly three digits of
  // fraction, cut, and "Z" for a zero offset, else "+hh:mm".
  std::string Format() const;

  int64_t unix_seconds() const { return seconds_; }
  int32_t nanos() const { return nanos_; }
  int32_t offset_seconds() const { return offset_; }
  bool IsZero() const { return seconds_ == kZeroSeconds && nanos_ == 0; }

  // The same instant and the same offset.
  bool operator==(const DateTime&) const = default;

 private:
  static constexpr int64_t kZeroSeconds = -62135596800;  // 0001-01-01T00:00:00Z
  int64_t seconds_ = kZeroSeconds;
  int32_t nanos_ = 0;
  int32_t offset_ = 0;
};

// Days from 1970-01-01 to the given civil date (negative before it).
int64_t DaysFromCivil(int64_t year, int month, int day);
bool IsLeapYear(int64_t year);
int DaysInMonth(int64_t year, int month);

}  // namespace base
