/*
 * Tests texts against named formats and turns each failed check of a record into an error with its
 * code, field name, value and finished message. CheckFormat finds a format's check in the registry
 * and runs it, so a failure means either that the format is not registered or that the text does
 * not fit it. The default registry is the one piece of shared state.
 */
#include "base/record/validation.hpp"

#include "base/date_time.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"

namespace base::record {
namespace {

constexpr std::string_view kBody = "body";

// Reads `n` digits at `pos` of `s` into `out`.
bool Number(std::string_view s, size_t pos, size_t n, int& out) {
  // Tested before any character is read, so a text that ends early fails here. After a false
  // return `out` may hold part of a number.
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// A position past the end gives false, so callers can probe without testing the length. A `b` of
// NUL means there is no second choice.
bool Is(std::string_view s, size_t pos, char a, char b = '\0') {
  return pos < s.size() && (s[pos] == a || (b != '\0' && s[pos] == b));
}

std::string ValueList(const std::vector<std::string>& values) {
  std::string out = "[";
  out += base::Join(values, " ");
  out += ']';
  return out;
}

}  // namespace

FormatRegistry::Check FormatRegistry::Find(std::string_view name) const {
  auto it = checks_.find(name);
  return it == checks_.end() ? nullptr : it->second;
}

const FormatRegistry& DefaultFormats() {
  // Built once, on the first call, and const from then on.
  static const FormatRegistry registry = [] {
    FormatRegistry r;
    r.Add("date-time", &IsDateTimeText);
    return r;
  }();
  return registry;
}

bool IsDateTimeText(std::string_view s) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!(Number(s, 0, 4, year) && Is(s, 4, '-') && Number(s, 5, 2, month) && Is(s, 7, '-') &&
        Number(s, 8, 2, day) && Is(s, 10, 'T', 't') && Number(s, 11, 2, hour) && Is(s, 13, ':') &&
        Number(s, 14, 2, minute) && Is(s, 16, ':') && Number(s, 17, 2, second))) {
    return false;
  }
  // The month is tested first, so DaysInMonth is asked only about months 1 to 12. A second of 60
  // is refused.
  if (month < 1 || month > 12 || day < 1 || day > base::DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return false;
  }
  // The fixed-width part fills positions 0 to 18. In "2006-01-02T15:04:05.5+05:30" the fraction
  // moves `pos` from 19 to 21, and the six characters of the offset end at 27, the text's size.
  size_t pos = 19;
  if (Is(s, pos, '.')) {
    const size_t digits = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    // A point needs at least one digit after it.
    if (pos == digits) return false;
  }
  if (Is(s, pos, 'Z', 'z')) return pos + 1 == s.size();
  int oh = 0, om = 0;
  return Is(s, pos, '+', '-') && Number(s, pos + 1, 2, oh) && Is(s, pos + 3, ':') &&
         Number(s, pos + 4, 2, om) && pos + 6 == s.size() && oh <= 23 && om <= 59;
}

std::string FailureList::Text() const {
  std::string out = "validation failure list:";
  // The line break goes before each failure, so the text does not end with one; with no failures
  // it is the heading alone.
  for (const base::Error& f : failures_) {
    out += '\n';
    out += f.Text();
  }
  return out;
}

base::Error RequiredFailure(std::string_view name) {
  return base::Error::Make<ValidationFailure>(kRequiredCode, std::string(name), std::string(kBody),
                                              "", std::vector<std::string>{},
                                              base::Format("%s in %s is required", {name, kBody}));
}

// The message lists the allowed values but not the offending one, which callers get from value().
base::Error EnumFailure(std::string_view name, std::string_view value,
                        const std::vector<std::string>& values) {
  return base::Error::Make<ValidationFailure>(
      kEnumCode, std::string(name), std::string(kBody), std::string(value), values,
      base::Format("%s in %s should be one of %v", {name, kBody, ValueList(values)}));
}

base::Error FormatFailure(std::string_view name, std::string_view format, std::string_view value) {
  return base::Error::Make<ValidationFailure>(
      kInvalidTypeCode, std::string(name), std::string(kBody), std::string(value),
      std::vector<std::string>{},
      base::Format("%s in %s must be of type %s: %q", {name, kBody, format, value}));
}

base::Error UnknownFormatFailure(std::string_view format) {
  return base::Error::Make<ValidationFailure>(kInvalidTypeCode, "", "", std::string(format),
                                              std::vector<std::string>{},
                                              base::Format("%s is an invalid type name", {format}));
}

base::Error MakeFailureList(std::vector<base::Error> failures) {
  return base::Error::Make<FailureList>(std::move(failures));
}

base::Error CheckFormat(const FormatRegistry& formats, std::string_view name,
                        std::string_view format, std::string_view text) {
  const FormatRegistry::Check check = formats.Find(format);
  // An unregistered format fails whatever the text is, and the null check must come before the
  // call.
  if (check == nullptr) return UnknownFormatFailure(format);
  if (!check(text)) return FormatFailure(name, format, text);
  return {};
}

}  // namespace base::record
