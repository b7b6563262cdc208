#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/error.hpp"

namespace base {

// One value for a format. It knows its kind and the type name that %T shows.
class FormatArg {
 public:
  enum class Kind { kString, kInt, kUint, kFloat, kBool, kCustom };

  FormatArg(const char* s) : kind_(Kind::kString), text_(s), type_("string") {}         // NOLINT
  FormatArg(std::string_view s) : kind_(Kind::kString), text_(s), type_("string") {}    // NOLINT
  FormatArg(const std::string& s) : kind_(Kind::kString), text_(s), type_("string") {}  // NOLINT
  FormatArg(bool b) : kind_(Kind::kBool), int_(b), type_("bool") {}                     // NOLINT
  FormatArg(double d) : kind_(Kind::kFloat), float_(d), type_("float64") {}             // NOLINT
  FormatArg(const Error& e);  // NOLINT: %v and %s give its text
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  FormatArg(I i) : type_(IntTypeName<I>()) {  // NOLINT
    if constexpr (std::is_signed_v<I>) {
      kind_ = Kind::kInt;
      int_ = static_cast<int64_t>(i);
    } else {
      kind_ = Kind::kUint;
      uint_ = static_cast<uint64_t>(i);
    }
  }

  // A value with texts of its own for %v and %+v (records, lists).
  static FormatArg Custom(std::string v_text, std::string plus_v_text, std::string type_name);
  // A value shown as `text` by %s and %v whose %T is `type_name`.
  static FormatArg Typed(std::string text, std::string type_name);

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  const std::string& plus_text() const { return plus_text_; }
  int64_t int_value() const { return int_; }
  uint64_t uint_value() const { return uint_; }
  double float_value() const { return float_; }
  const std::string& type_name() const { return type_; }

 private:
  FormatArg() = default;
  template <class I>
  static const char* IntTypeName() {
    if constexpr (std::is_same_v<I, int>) return "int";
    if constexpr (std::is_same_v<I, long> || std::is_same_v<I, long long>) return "int64";
    if constexpr (std::is_same_v<I, unsigned> || std::is_same_v<I, unsigned long> ||
                  std::is_same_v<I, unsigned long long>)
      return "uint64";
    return "int";
  }

  Kind kind_ = Kind::kString;
  std::string text_;
  std::string plus_text_;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  double float_ = 0;
  std::string type_;
};

// Fills a format text with the verbs %s %d %v %+v %q %T %x %X %f %g %G %e
// and %%, with width, "-" and precision. Mismatches are written as
// "%!d(string=x)", missing values as "%!d(MISSING)", extra ones as
// "%!(EXTRA string=x)".
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
std::string Format(std::string_view format, std::span<const FormatArg> args);

// The plain text of a value, as %v shows it.
std::string PlainText(const FormatArg& a);

// Quotes a text with Go-style escapes ("a\"b", "\n", "\x00").
std::string Quote(std::string_view s);
// Shortest %g form of a float, as %v shows it (exponent form below 1e-4 and
// from 1e6 on: "1e+06").
std::string FormatFloatShortestG(double d);

}  // namespace base
