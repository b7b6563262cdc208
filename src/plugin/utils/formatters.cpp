/*
 * Turns values into table cells, without shared state. The functions that take an optional settle
 * absence first; PFtoA then leaves the number to FtoA, which rearranges the digits of the shortest
 * exponent form into positional notation.
 */
#include "plugin/utils/formatters.hpp"

#include <charconv>
#include <cmath>

#include "base/format.hpp"
#include "base/strings.hpp"

namespace plugin::utils {

constexpr const char* kAbsent = "-";

// A text that is present but empty stays an empty cell.
std::string PAtoA(const std::optional<std::string>& text) { return text ? *text : kAbsent; }

std::string PBtoA(const std::optional<bool>& value) {
  if (!value) return kAbsent;
  return *value ? "true" : "false";
}

std::string PFtoA(const std::optional<double>& number) { return number ? FtoA(*number) : kAbsent; }

std::string FtoA(double number) {
  // NaN and the infinities are handled first, as to_chars writes them without the "e" that the
  // code below searches for.
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "+Inf" : "-Inf";
  // The shortest digits that read back as the number come in exponent form
  // ("-1.2345e+01"); they are written out positionally, padded with zeros.
  char buf[64];
  // The longest result for a double has 24 characters, so buf is large enough and r.ec is not
  // checked.
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, number, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = text.find('e');
  const bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  // stoi accepts the plus sign: "+01" gives 1, so 1.2345e+01 has its point after 2 digits.
  const int exponent = std::stoi(std::string(text.substr(e + 1)));
  const int point = exponent + 1;  // digits before the decimal point
  std::string out = negative ? "-" : "";
  if (point <= 0) {
    // 0.05 is 5e-02: point is -1, which puts one zero between "0." and "5".
    out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    // 100 is 1e+02: point is 3 and there is one digit, so two zeros follow. Zero itself, 0e+00,
    // needs none and gives "0".
    out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    // For 12.345 the digits are 12345 and point is 2, which gives "12" and "345".
    out += digits.substr(0, static_cast<size_t>(point)) + "." +
           digits.substr(static_cast<size_t>(point));
  }
  return out;
}

std::string PF64toa(const std::optional<double>& number) {
  return number ? base::Format("%.3G", {*number}) : kAbsent;
}

std::string FormatList(const std::vector<std::string>& items) {
  return items.empty() ? kAbsent : base::Join(items, ", ");
}

}  // namespace plugin::utils
