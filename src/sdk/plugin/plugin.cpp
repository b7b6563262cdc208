/*
 * Describes the metadata structs field by field for base::record, joins names with their aliases,
 * and turns a PluginMetadata into the JSON the host reads. The Describe overloads pair a member
 * name with a struct field, and MarshalMetadata hands the whole metadata to base::record::ToJson.
 * The fields are listed by hand, so a struct and its descriptor must change together.
 */
#include "sdk/plugin/plugin.hpp"

#include "base/record/fields.hpp"
#include "base/record/record.hpp"

namespace sdk::plugin {
namespace {

std::vector<std::string> NameThen(const std::string& name, const Names& others) {
  std::vector<std::string> out{name};
  // An absent list and an empty one both leave just the name.
  if (others) out.insert(out.end(), others->begin(), others->end());
  return out;
}

}  // namespace

using base::record::Always;
using base::record::Descriptor;

// The pointer only selects the overload by its type and is not read, so a null one will do.
const Descriptor& Describe(const VersionType*) {
  using R = VersionType;
  // Built on the first call and kept from then on, so the returned reference stays valid;
  // concurrent first calls still build it once.
  static const Descriptor d{
      "VersionType",
      {Always<&R::Major>("Major"), Always<&R::Minor>("Minor"), Always<&R::Build>("Build")},
  };
  return d;
}

const Descriptor& Describe(const Flag*) {
  using R = Flag;
  static const Descriptor d{
      "Flag",
      {
          Always<&R::Name>("Name"),
          Always<&R::Description>("Description"),
          Always<&R::HasValue>("HasValue"),
          Always<&R::Hidden>("Hidden"),
      },
  };
  return d;
}

const Descriptor& Describe(const Command*) {
  using R = Command;
  // The entries stand in the struct's field order, which is the member order the host is promised.
  static const Descriptor d{
      "Command",
      {
          Always<&R::Namespace>("Namespace"),
          Always<&R::Name>("Name"),
          Always<&R::Alias>("Alias"),
          Always<&R::Aliases>("Aliases"),
          Always<&R::Description>("Description"),
          Always<&R::Usage>("Usage"),
          Always<&R::Flags>("Flags"),
          Always<&R::Hidden>("Hidden"),
      },
  };
  return d;
}

const Descriptor& Describe(const Namespace*) {
  using R = Namespace;
  static const Descriptor d{
      "Namespace",
      {
          Always<&R::ParentName>("ParentName"),
          Always<&R::Name>("Name"),
          Always<&R::Aliases>("Aliases"),
          Always<&R::Description>("Description"),
      },
  };
  return d;
}

const Descriptor& Describe(const PluginMetadata*) {
  using R = PluginMetadata;
  static const Descriptor d{
      "PluginMetadata",
      {
          Always<&R::Name>("Name"),
          Always<&R::Aliases>("Aliases"),
          Always<&R::Version>("Version"),
          Always<&R::MinCliVersion>("MinCliVersion"),
          Always<&R::Namespaces>("Namespaces"),
          Always<&R::Commands>("Commands"),
          Always<&R::SDKVersion>("SDKVersion"),
      },
  };
  return d;
}

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::vector<std::string> Command::NameAndAliases() const {
  // With Name "list", Alias "ls" and Aliases {"l"} this test fails and the result is {"list",
  // "l"}: a filled Aliases hides Alias.
  if ((!Aliases || Aliases->empty()) && !Alias.empty()) return {Name, Alias};
  return NameThen(Name, Aliases);
}

std::vector<std::string> Namespace::NameAndAliases() const { return NameThen(Name, Aliases); }

std::vector<std::string> PluginMetadata::NameAndAliases() const { return NameThen(Name, Aliases); }

base::Result<std::string> MarshalMetadata(const PluginMetadata& m) {
  return base::record::ToJson(m);
}

}  // namespace sdk::plugin
