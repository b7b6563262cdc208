#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "sdk/plugin/plugin_context.hpp"

namespace base::record {
class Descriptor;
}

namespace sdk::plugin {

// A version as the host compares it: "Major.Minor.Build", always three
// numbers ("0.0.0" too).
struct VersionType {
  int64_t Major = 0;
  int64_t Minor = 0;
  int64_t Build = 0;

  std::string String() const;
  bool operator==(const VersionType&) const = default;
};
const base::record::Descriptor& Describe(const VersionType*);

// List fields are optional: an absent list is sent as null, a present empty
// one as [].
using Names = std::optional<std::vector<std::string>>;

struct Flag {
  std::string Name{};
  std::string Description{};
  bool HasValue = false;  // the option takes a value
  bool Hidden = false;
};
const base::record::Descriptor& Describe(const Flag*);

struct Command {
  std::string Namespace{};
  std::string Name{};
  std::string Alias{};  // one other name, may be empty
  Names Aliases{};
  std::string Description{};
  std::string Usage{};
  std::optional<std::vector<Flag>> Flags{};
  bool Hidden = false;

  // The name, then Aliases; when Aliases has no member, the name and Alias
  // (if any).
  std::vector<std::string> NameAndAliases() const;
};
const base::record::Descriptor& Describe(const Command*);

struct Namespace {
  std::string ParentName{};  // empty for a top-level namespace
  std::string Name{};
  Names Aliases{};
  std::string Description{};

  std::vector<std::string> NameAndAliases() const;
};
const base::record::Descriptor& Describe(const Namespace*);

// How a plugin describes itself to the host.
struct PluginMetadata {
  std::string Name{};  // also names the plugin's folder and store
  Names Aliases{};
  VersionType Version{};
  VersionType MinCliVersion{};
  std::optional<std::vector<Namespace>> Namespaces{};
  std::optional<std::vector<Command>> Commands{};
  VersionType SDKVersion{};  // filled by the runtime on the metadata path

  std::vector<std::string> NameAndAliases() const;
};
const base::record::Descriptor& Describe(const PluginMetadata*);

// The metadata as the host reads it: compact JSON, members in field order,
// "<", ">" and "&" escaped, no line end.
base::Result<std::string> MarshalMetadata(const PluginMetadata& metadata);

// What a plugin implements for the runtime.
class Plugin {
 public:
  virtual ~Plugin() = default;
  // Called exactly once per start, on both paths.
  virtual PluginMetadata GetMetadata() = 0;
  // Runs one command and gives the exit status; `args` is the argument list
  // as the host gave it, command name first.
  virtual int Run(PluginContext& context, const std::vector<std::string>& args) = 0;
  // The locale text whose catalogue the framework's own texts take on the
  // run path: by default the host's setting. A plugin with catalogues of
  // its own names the locale they speak, so that both sides agree.
  virtual std::string Locale(const PluginContext& context) { return context.Locale(); }
};

}  // namespace sdk::plugin
