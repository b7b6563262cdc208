/*
 * Builds text from a format and a list of values that carry their own kind, in the manner of Go's
 * fmt. Format copies plain bytes, parses each directive into a Spec and passes it with the next
 * argument to FormatOne, which picks the text by verb and kind and mostly ends in Pad. There is no
 * error return: a verb that doesn't suit its value, a missing value or a spare one is spelled out
 * in the result. Floats in %g and %v go through FormatG, which lays out the digits itself.
 */
#include "base/format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/strings.hpp"

namespace base {

// No error shows as <nil> rather than as an empty text; %T gives the same type name either way.
FormatArg::FormatArg(const Error& e)
    : kind_(Kind::kString), text_(e ? e.Text() : "<nil>"), type_("*errors.errorString") {}

FormatArg FormatArg::Custom(std::string v_text, std::string plus_v_text, std::string type_name) {
  FormatArg a;
  a.kind_ = Kind::kCustom;
  a.text_ = std::move(v_text);
  a.plus_text_ = std::move(plus_v_text);
  a.type_ = std::move(type_name);
  return a;
}

// As the kind is kString, the value also takes %q and %x, which a Custom value answers with a
// bad-verb text.
FormatArg FormatArg::Typed(std::string text, std::string type_name) {
  FormatArg a;
  a.kind_ = Kind::kString;
  a.text_ = std::move(text);
  a.type_ = std::move(type_name);
  return a;
}

std::string Quote(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    Rune r = DecodeRune(s, i);
    // A byte that doesn't decode is escaped alone and the scan moves by one, so the byte after it
    // may still start a character: 0xff becomes \xff.
    if (!r.valid) {
      const auto c = static_cast<unsigned char>(s[i]);
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      i += 1;
      continue;
    }
    switch (r.code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        // The remaining ASCII controls fit two hex digits: 0x1b becomes \x1b.
        if (r.code < 0x20 || r.code == 0x7F) {
          out += "\\x";
          out += kHex[r.code >> 4];
          out += kHex[r.code & 0xF];
        } else if ((r.code >= 0x80 && r.code < 0xA0) || r.code == 0x2028 || r.code == 0x2029 ||
                   r.code == 0xFEFF) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(r.code));
          out += buf;
        } else {
          out.append(s.substr(i, r.length));
        }
    }
    i += r.length;
  }
  out += '"';
  return out;
}

namespace {

// Shortest digits of d and its decimal exponent: d = 0.DIGITS x 10^point.
void ShortestDigits(double d, std::string& digits, int& point) {
  char buf[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same double. For
  // 1500 it writes 1.5e+03, so digits becomes 15 and point 4, as 0.15 x 10^4 is 1500. The sign is
  // dropped here and put back by FormatG.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  const int exp = std::stoi(s.substr(e + 1));
  digits.clear();
  for (char c : mant) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  point = exp + 1;
}

// The exponent has at least two digits, as in C: 6 gives e+06, -12 gives e-12 and 100 gives e+100.
std::string ExponentText(int exp, bool upper) {
  std::string out = upper ? "E" : "e";
  out += exp < 0 ? '-' : '+';
  const int a = exp < 0 ? -exp : exp;
  if (a < 10) out += '0';
  out += std::to_string(a);
  return out;
}

// %g with a precision (digits), or shortest when precision < 0.
std::string FormatG(double d, int precision, bool upper) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  std::string digits;
  int point = 0;
  if (precision < 0) {
    ShortestDigits(d, digits, point);
  } else {
    // %g counts significant digits, of which there is at least one, while %e counts those after
    // the point, hence one less below.
    if (precision == 0) precision = 1;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(d));
    std::string s(buf);
    const size_t e = s.find('e');
    for (char c : s.substr(0, e)) {
      if (c != '.') digits += c;
    }
    point = std::stoi(s.substr(e + 1)) + 1;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  }
  if (d == 0) {
    digits = "0";
    point = 1;
  }
  const int nd = static_cast<int>(digits.size());
  // The decimal exponent from which the exponent form is used. For the shortest form it is 6, so
  // 100000 stays plain and 1000000 becomes 1e+06. With a precision of 3, 1234.5 has the digits 123
  // and exponent 3, which gives 1.23e+03.
  int eprec = precision;
  if (precision < 0) {
    eprec = 6;
  } else if (eprec > nd && nd >= point) {
    eprec = nd;
  }
  const int exp = point - 1;
  // Unlike d < 0, signbit is true for negative zero, which prints as -0.
  std::string out = std::signbit(d) ? "-" : "";
  if (exp < -4 || exp >= eprec) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += ExponentText(exp, upper);
    return out;
  }
  // Places the point among the digits. With digits 15, a point of -1 gives 0.015, 4 gives 1500 and
  // 1 gives 1.5.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point));
    out += '.';
    out += digits.substr(static_cast<size_t>(point));
  }
  return out;
}

// One parsed directive. A width or precision of -1 means that none was given, which is not the
// same as 0: %.0f has no decimals, %f has six.
struct Spec {
  bool minus = false;
  bool plus = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
  char verb = 0;
};

// Counts characters rather than bytes, so that é takes one column of a width. The loop relies on
// DecodeRune giving a length above 0 for invalid bytes too.
size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += DecodeRune(s, i).length) ++n;
  return n;
}

// The width is a minimum and never cuts a text. Zeros go between the sign and the digits: -5 with
// %05d gives -0005.
std::string Pad(std::string s, const Spec& spec) {
  if (spec.width < 0) return s;
  const size_t n = RuneCount(s);
  if (n >= static_cast<size_t>(spec.width)) return s;
  const size_t fill = static_cast<size_t>(spec.width) - n;
  if (spec.minus) return s + std::string(fill, ' ');
  if (spec.zero && !s.empty() && (s[0] == '-' || s[0] == '+')) {
    return s.substr(0, 1) + std::string(fill, '0') + s.substr(1);
  }
  return std::string(fill, spec.zero ? '0' : ' ') + s;
}

std::string Hex(std::string_view bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// A bool travels in int_value, and plus makes a difference to kCustom alone.
std::string PlainValue(const FormatArg& a, bool plus) {
  switch (a.kind()) {
    case FormatArg::Kind::kString:
      return a.text();
    case FormatArg::Kind::kInt:
      return std::to_string(a.int_value());
    case FormatArg::Kind::kUint:
      return std::to_string(a.uint_value());
    case FormatArg::Kind::kFloat:
      return FormatFloatShortestG(a.float_value());
    case FormatArg::Kind::kBool:
      return a.int_value() ? "true" : "false";
    case FormatArg::Kind::kCustom:
      return plus ? a.plus_text() : a.text();
  }
  return {};
}

// FormatOne returns this without Pad, so a width has no effect on a mismatch: %5d given true
// yields %!d(bool=true).
std::string BadVerb(char verb, const FormatArg& a) {
  return std::string("%!") + verb + "(" + a.type_name() + "=" + PlainValue(a, false) + ")";
}

std::string FormatOne(const Spec& spec, const FormatArg& a) {
  using K = FormatArg::Kind;
  switch (spec.verb) {
    case 'v':
      if (a.kind() == K::kFloat && spec.precision >= 0) {
        return Pad(FormatG(a.float_value(), spec.precision, false), spec);
      }
      return Pad(PlainValue(a, spec.plus), spec);
    case 's':
      if (a.kind() == K::kString || a.kind() == K::kCustom) {
        std::string s = PlainValue(a, false);
        if (spec.precision >= 0) {
          // The precision counts characters, so the cut can't split one: %.2s of héllo keeps hé,
          // which is 3 bytes.
          size_t cut = 0;
          for (int n = 0; n < spec.precision && cut < s.size(); ++n) {
            cut += DecodeRune(s, cut).length;
          }
          s.resize(cut);
        }
        return Pad(s, spec);
      }
      return BadVerb('s', a);
    case 'q':
      if (a.kind() == K::kString) return Pad(Quote(a.text()), spec);
      return BadVerb('q', a);
    case 'd':
      if (a.kind() == K::kInt || a.kind() == K::kUint) {
        std::string s = PlainValue(a, false);
        if (spec.plus && a.kind() == K::kInt && a.int_value() >= 0) s = "+" + s;
        return Pad(s, spec);
      }
      return BadVerb('d', a);
    case 'x':
    case 'X': {
      const bool upper = spec.verb == 'X';
      // A string is written byte by byte, two digits each: Az gives 417a.
      if (a.kind() == K::kString) return Pad(Hex(a.text(), upper), spec);
      if (a.kind() == K::kInt || a.kind() == K::kUint) {
        char buf[32];
        const bool neg = a.kind() == K::kInt && a.int_value() < 0;
        // Subtracting from an unsigned zero gives the magnitude without signed overflow, even for
        // the smallest int64, which has no positive counterpart. -255 is printed as -ff.
        const uint64_t u = a.kind() == K::kUint ? a.uint_value()
                           : neg ? static_cast<uint64_t>(0) - static_cast<uint64_t>(a.int_value())
                                 : static_cast<uint64_t>(a.int_value());
        std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx", static_cast<unsigned long long>(u));
        return Pad(std::string(neg ? "-" : "") + buf, spec);
      }
      return BadVerb(spec.verb, a);
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
      if (a.kind() != K::kFloat) return BadVerb(spec.verb, a);
      const double d = a.float_value();
      // snprintf would spell these nan and inf; FormatG writes NaN, +Inf and -Inf.
      if (std::isnan(d) || std::isinf(d)) return Pad(FormatG(d, -1, false), spec);
      if (spec.verb == 'g' || spec.verb == 'G') {
        return Pad(FormatG(d, spec.precision, spec.verb == 'G'), spec);
      }
      const int prec = spec.precision < 0 ? 6 : spec.precision;
      char buf[512];
      // In C, F differs from f only in the case of nan and inf, which were handled above.
      const char fmt = (spec.verb == 'F') ? 'f' : spec.verb;
      const char pattern[] = {'%', '.', '*', fmt, '\0'};
      std::snprintf(buf, sizeof buf, pattern, prec, d);
      std::string s(buf);
      // Testing signbit keeps the plus off negative zero, for which snprintf has already written a
      // minus.
      if (spec.plus && !std::signbit(d)) s = "+" + s;
      return Pad(s, spec);
    }
    case 'T':
      return Pad(a.type_name(), spec);
    default:
      return BadVerb(spec.verb, a);
  }
}

}  // namespace

std::string FormatFloatShortestG(double d) { return FormatG(d, -1, false); }

std::string PlainText(const FormatArg& a) { return PlainValue(a, false); }

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    Spec spec;
    // Flags may come in any order and repeat; a space or # is read past without effect.
    for (; i < format.size(); ++i) {
      const char f = format[i];
      if (f == '-') {
        spec.minus = true;
      } else if (f == '+') {
        spec.plus = true;
      } else if (f == '0') {
        // Minus beats zero in either order: a zero after it is ignored here, and Pad tests minus
        // first when the zero came earlier.
        spec.zero = !spec.minus;
      } else if (f == ' ' || f == '#') {
      } else {
        break;
      }
    }
    for (; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++i) {
      spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (format[i] - '0');
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A point without digits means 0, so %.f equals %.0f.
      spec.precision = 0;
      for (; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++i) {
        spec.precision = spec.precision * 10 + (format[i] - '0');
      }
    }
    // The text ended inside a directive, as in "100%". Values not yet used are still reported
    // below.
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    spec.verb = format[i++];
    if (spec.verb == '%') {
      out += '%';
      continue;
    }
    // The rest of the text is still written, and each later verb that needs a value gets a mark of
    // its own.
    if (next == args.end()) {
      out += std::string("%!") + spec.verb + "(MISSING)";
      continue;
    }
    out += FormatOne(spec, *next++);
  }
  if (next != args.end()) {
    out += "%!(EXTRA ";
    for (bool first = true; next != args.end(); ++next, first = false) {
      if (!first) out += ", ";
      out += next->type_name() + "=" + PlainValue(*next, false);
    }
    out += ")";
  }
  return out;
}

}  // namespace base
