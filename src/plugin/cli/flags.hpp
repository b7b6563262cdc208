#pragma once

// Command-line flags: their kinds, their help lines, the parsing of an
// argument list against a set of them, and what a command's action receives.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.hpp"

namespace plugin::cli {

enum class FlagKind {
  kBool,    // true when present; "=true" or "=false" may follow
  kString,  // takes a value: the next argument, or the text after "="
  kNumber,  // takes a decimal floating-point value
};

struct Flag {
  FlagKind kind = FlagKind::kBool;
  std::string name{};                  // the long name, without dashes
  std::string usage{};                 // the help text
  std::vector<std::string> aliases{};  // further names ("h" for "help")
};

// The flag's line in a help text: "--name" (", -alias" for each alias), " value" for flags
// that take one, a tab, the help text, and " (default: 0)" for number flags.
std::string HelpLine(const Flag& flag);

// A flag's value as parsed.
using FlagValue = std::variant<bool, std::string, double>;

// A flag as a command declares it, once for both the command's row of the
// command table and its handler, which reads the invocation through it: the
// kind, the long name and the message id of the help text.
template <FlagKind K>
struct DeclaredFlag {
  static constexpr FlagKind kind = K;
  std::string_view name;
  std::string_view help = {};
};
using TextFlag = DeclaredFlag<FlagKind::kString>;
using NumberFlag = DeclaredFlag<FlagKind::kNumber>;
using SwitchFlag = DeclaredFlag<FlagKind::kBool>;

// A flag read from an invocation: its kind and name.
struct FlagRead {
  FlagKind kind;
  std::string name;
  bool operator==(const FlagRead&) const = default;
};

// What the parser hands to a command's action: the command's name, its
// positional arguments in order and the values of the flags given.
class Invocation {
 public:
  Invocation() = default;
  Invocation(std::string command_name, std::vector<std::string> args,
             std::map<std::string, FlagValue, std::less<>> values);

  const std::string& CommandName() const { return command_name_; }
  const std::vector<std::string>& Args() const { return args_; }
  // A flag that was not given, or that the command does not have, reads as
  // the empty text, 0 or false.
  std::string Value(const TextFlag& flag) const;
  double Value(const NumberFlag& flag) const;
  bool Value(const SwitchFlag& flag) const;
  // A switch's value when it was given (`--x`, `--x=true` or `--x=false`),
  // absent when it was not: "given as false" is not "not given".
  std::optional<bool> Given(const SwitchFlag& flag) const;
  // Whether the flag named `name` was given, whatever its kind.
  bool IsSet(std::string_view name) const;

  // From now on every read above is added to `reads`, so that a test can
  // hold a handler to the flags its command declares; null stops it.
  void RecordReads(std::vector<FlagRead>* reads) { reads_ = reads; }

 private:
  // The value given for the flag named `name` if it is of kind `kind`; the
  // read is recorded.
  const FlagValue* Find(FlagKind kind, std::string_view name) const;

  std::string command_name_;
  std::vector<std::string> args_;
  std::map<std::string, FlagValue, std::less<>> values_;
  std::vector<FlagRead>* reads_ = nullptr;
};

// The result of parsing an argument list: the values of the flags given
// (by the flag's name, the last occurrence winning) and the arguments left.
struct ParsedFlags {
  std::map<std::string, FlagValue, std::less<>> values;
  std::vector<std::string> rest;
};

// Parses flags from the front of `args`, with one or two leading dashes, a
// value after "=" or, for text and number flags, in the next argument
// whatever it is. Parsing stops at the first argument that is not a flag
// ("-" alone is none) or after "--". Errors: "flag provided but not defined:
// -%s", "flag needs an argument: -%s", "invalid value %q for flag -%s: parse
// error" (or ": value out of range"), "invalid boolean value %q for -%s:
// parse error", "bad flag syntax: %s".
base::Result<ParsedFlags> ParseFlags(const std::vector<Flag>& flags,
                                     const std::vector<std::string>& args);

// The command's arguments with the flags moved to the front: the arguments
// from the first one beginning with "-" (other than "-" alone) up to a "--"
// terminator or the end, then those that stood before it, then the
// terminator and what follows it.
std::vector<std::string> ReorderArgs(const std::vector<std::string>& args);

}  // namespace plugin::cli
