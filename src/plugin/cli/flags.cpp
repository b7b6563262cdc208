/*
 * Parses command-line flags against a declared set and lets actions read the results by kind and
 * name. A command's arguments go through ReorderArgs, then ParseFlags, whose values and leftover
 * arguments make an Invocation. Values are stored under a flag's long name even when an alias was
 * typed, so the Invocation's readers need only that name. Numbers and booleans are checked while
 * parsing, before they are stored.
 */
#include "plugin/cli/flags.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/format.hpp"
#include "base/strings.hpp"

namespace plugin::cli {
namespace {

bool IsDigit(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// The syntax of a decimal or hexadecimal floating-point number with an
// optional sign, of inf and infinity with an optional sign, and of nan.
bool IsNumberSyntax(std::string_view s) {
  // This comes before the sign is removed, so "+nan" is refused.
  if (base::ToLowerAscii(s) == "nan") return true;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  const std::string word = base::ToLowerAscii(s);
  if (word == "inf" || word == "infinity") return true;
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  if (hex) s.remove_prefix(2);
  size_t i = 0;
  // Digits on both sides of the point count together: "5." and ".5" pass, while "." has none and
  // fails.
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i], hex)) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i], hex)) ++i, ++digits;
  }
  if (digits == 0) return false;
  // In hexadecimal 'e' is itself a digit, so 'p' marks the exponent: "0x1p4" is 16.
  const char exponent = hex ? 'p' : 'e';
  if (i < s.size() && (s[i] == exponent || s[i] == exponent - 'a' + 'A')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < s.size() && IsDigit(s[i], false)) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  } else if (hex) {
    return false;  // a hexadecimal number needs its exponent
  }
  return i == s.size();
}

// The number, or the reason it is not one ("parse error", "value out of
// range").
base::Result<double> ParseNumber(const std::string& s) {
  // The syntax is checked first because strtod alone would skip leading spaces and stop quietly at
  // trailing text, reading "12abc" as 12.
  if (!IsNumberSyntax(s)) return base::Error::New("parse error");
  // strtod sets errno on a range error but does not clear it on success.
  errno = 0;
  const double d = std::strtod(s.c_str(), nullptr);
  // ERANGE can also mean a result too small, which is kept; only overflow is an error. A typed
  // "inf" leaves errno at 0 and passes.
  if (errno == ERANGE && std::isinf(d)) return base::Error::New("value out of range");
  return d;
}

std::optional<bool> ParseBool(std::string_view s) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") {
    return false;
  }
  return std::nullopt;
}

const Flag* FindFlag(const std::vector<Flag>& flags, std::string_view name) {
  for (const Flag& f : flags) {
    if (f.name == name) return &f;
    for (const std::string& alias : f.aliases) {
      if (alias == name) return &f;
    }
  }
  return nullptr;
}

}  // namespace

std::string HelpLine(const Flag& flag) {
  std::string line = "--" + flag.name;
  for (const std::string& alias : flag.aliases)
    line += (alias.size() == 1 ? ", -" : ", --") + alias;
  if (flag.kind != FlagKind::kBool) line += " value";
  line += '\t';
  line += flag.usage;
  if (flag.kind == FlagKind::kNumber) line += " (default: 0)";
  return line;
}

Invocation::Invocation(std::string command_name, std::vector<std::string> args,
                       std::map<std::string, FlagValue, std::less<>> values)
    : command_name_(std::move(command_name)), args_(std::move(args)), values_(std::move(values)) {}

const FlagValue* Invocation::Find(FlagKind kind, std::string_view name) const {
  // The read is recorded before the lookup, so flags that were not given are recorded too.
  if (reads_ != nullptr) reads_->push_back({kind, std::string(name)});
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

std::string Invocation::Value(const TextFlag& flag) const {
  const FlagValue* value = Find(flag.kind, flag.name);
  // get_if gives null when the stored value has another type, so a flag read by the wrong kind
  // gives the empty text instead of throwing.
  const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
  return s ? *s : std::string();
}

double Invocation::Value(const NumberFlag& flag) const {
  const FlagValue* value = Find(flag.kind, flag.name);
  const double* d = value ? std::get_if<double>(value) : nullptr;
  return d ? *d : 0;
}

bool Invocation::IsSet(std::string_view name) const { return values_.find(name) != values_.end(); }

bool Invocation::Value(const SwitchFlag& flag) const { return Given(flag).value_or(false); }

std::optional<bool> Invocation::Given(const SwitchFlag& flag) const {
  const FlagValue* value = Find(flag.kind, flag.name);
  const bool* b = value ? std::get_if<bool>(value) : nullptr;
  return b ? std::optional<bool>(*b) : std::nullopt;
}

base::Result<ParsedFlags> ParseFlags(const std::vector<Flag>& flags,
                                     const std::vector<std::string>& args) {
  ParsedFlags parsed;
  size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;
    if (arg == "--") {
      ++i;
      break;
    }
    std::string_view name = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
    // One dash or two lead to the same name; a third dash is still in front of it here and is
    // refused.
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return base::Error::New("bad flag syntax: " + arg);
    }
    ++i;
    std::optional<std::string> value;
    // Only the first "=" splits: "--x=a=b" gives x the value "a=b", and "--x=" gives an empty
    // value, which is not the same as none.
    if (const size_t eq = name.find('='); eq != std::string_view::npos) {
      value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    const Flag* flag = FindFlag(flags, name);
    if (flag == nullptr) {
      return base::Error::New("flag provided but not defined: -" + std::string(name));
    }
    if (flag->kind == FlagKind::kBool) {
      // A switch does not take the next argument: after "--x false", x is true and "false" is the
      // first argument left.
      std::optional<bool> b = value ? ParseBool(*value) : true;
      if (!b) {
        return base::Error::New(
            base::Format("invalid boolean value %q for -%s: parse error", {*value, name}));
      }
      parsed.values[flag->name] = *b;
      continue;
    }
    if (!value) {
      // `i` is already past the flag, so being at the end means that no value follows.
      if (i == args.size()) {
        return base::Error::New("flag needs an argument: -" + std::string(name));
      }
      value = args[i++];
    }
    if (flag->kind == FlagKind::kString) {
      parsed.values[flag->name] = *value;
      continue;
    }
    base::Result<double> number = ParseNumber(*value);
    if (!number.ok()) {
      return base::Error::New(
          base::Format("invalid value %q for flag -%s: %s", {*value, name, number.error().Text()}));
    }
    parsed.values[flag->name] = number.value();
  }
  parsed.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return parsed;
}

// {"a", "-x", "1", "b"} becomes {"-x", "1", "b", "a"}. This function does not know which flags
// take values, so everything from the first flag on moves as one block and a value stays behind
// its flag.
std::vector<std::string> ReorderArgs(const std::vector<std::string>& args) {
  size_t first_flag = 0;
  while (first_flag < args.size() &&
         !(args[first_flag].starts_with('-') && args[first_flag] != "-")) {
    ++first_flag;
  }
  if (first_flag == args.size()) return args;
  // When "--" is itself the first argument with a dash, the block to move is empty and the order
  // stays: {"a", "--", "-b"} comes back unchanged.
  size_t terminator = first_flag;
  while (terminator < args.size() && args[terminator] != "--") ++terminator;

  std::vector<std::string> out(args.begin() + static_cast<std::ptrdiff_t>(first_flag),
                               args.begin() + static_cast<std::ptrdiff_t>(terminator));
  out.insert(out.end(), args.begin(), args.begin() + static_cast<std::ptrdiff_t>(first_flag));
  out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(terminator), args.end());
  return out;
}

}  // namespace plugin::cli
