#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace base::record {

// Named text formats that validation checks texts against.
class FormatRegistry {
 public:
  using Check = bool (*)(std::string_view text);

  void Add(std::string name, Check check) { checks_[std::move(name)] = check; }
  // The check of `name`, or null when the registry has none.
  Check Find(std::string_view name) const;

 private:
  std::map<std::string, Check, std::less<>> checks_;
};

// The registry used when a caller gives none: it knows "date-time".
const FormatRegistry& DefaultFormats();

// "2006-01-02T15:04:05" with a real calendar date, an optional fraction and
// "Z" or an offset, the letters in either case.
bool IsDateTimeText(std::string_view text);

// Failure codes.
inline constexpr int kInvalidTypeCode = 601;
inline constexpr int kRequiredCode = 602;
inline constexpr int kEnumCode = 606;
inline constexpr int kCompositeCode = 422;

// One failed check. Its text is its message.
class ValidationFailure : public base::ErrorDetail {
 public:
  ValidationFailure(int code, std::string name, std::string in, std::string value,
                    std::vector<std::string> values, std::string message)
      : code_(code),
        name_(std::move(name)),
        in_(std::move(in)),
        value_(std::move(value)),
        values_(std::move(values)),
        message_(std::move(message)) {}

  std::string Text() const override { return message_; }
  int code() const { return code_; }
  const std::string& name() const { return name_; }
  const std::string& in() const { return in_; }
  // The offending text (enumeration and format failures, the format's name
  // for an unknown format).
  const std::string& value() const { return value_; }
  // The allowed values of an enumeration failure, in list order.
  const std::vector<std::string>& values() const { return values_; }
  const std::string& message() const { return message_; }

 private:
  int code_;
  std::string name_;
  std::string in_;
  std::string value_;
  std::vector<std::string> values_;
  std::string message_;
};

// The failures of one record, in field order. Its text is
// "validation failure list:" and each failure's text on a line of its own.
class FailureList : public base::ErrorDetail {
 public:
  explicit FailureList(std::vector<base::Error> failures) : failures_(std::move(failures)) {}

  std::string Text() const override;
  int code() const { return kCompositeCode; }
  const std::vector<base::Error>& failures() const { return failures_; }

 private:
  std::vector<base::Error> failures_;
};

// The failures that checks build; `name` is the reported name, "body" the
// location.
base::Error RequiredFailure(std::string_view name);
base::Error EnumFailure(std::string_view name, std::string_view value,
                        const std::vector<std::string>& values);
base::Error FormatFailure(std::string_view name, std::string_view format, std::string_view value);
base::Error UnknownFormatFailure(std::string_view format);
base::Error MakeFailureList(std::vector<base::Error> failures);

// Checks `text` against the registry's format `format` as field `name`.
base::Error CheckFormat(const FormatRegistry& formats, std::string_view name,
                        std::string_view format, std::string_view text);

}  // namespace base::record
