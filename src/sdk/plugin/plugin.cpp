#include "sdk/plugin/plugin.hpp"

#include "base/json_writer.hpp"

namespace sdk::plugin {
namespace {

std::vector<std::string> NameThen(const std::string& name, const Names& others) {
  std::vector<std::string> out{name};
  if (others) out.insert(out.end(), others->begin(), others->end());
  return out;
}

// Writes an optional list: null when absent, else an array of its items.
template <class T, class WriteItem>
void WriteList(base::json::Writer& w, std::string_view key,
               const std::optional<std::vector<T>>& list, WriteItem write_item) {
  w.Key(key);
  if (!list) {
    w.Null();
    return;
  }
  w.BeginArray();
  for (const T& item : *list) write_item(w, item);
  w.EndArray();
}

void WriteString(base::json::Writer& w, const std::string& s) { w.String(s); }

void WriteText(base::json::Writer& w, std::string_view key, const std::string& value) {
  w.Key(key);
  w.String(value);
}

void WriteBool(base::json::Writer& w, std::string_view key, bool value) {
  w.Key(key);
  w.Bool(value);
}

void WriteVersion(base::json::Writer& w, std::string_view key, const VersionType& v) {
  w.Key(key);
  w.BeginObject();
  w.Key("Major");
  w.Int(v.Major);
  w.Key("Minor");
  w.Int(v.Minor);
  w.Key("Build");
  w.Int(v.Build);
  w.EndObject();
}

void WriteFlag(base::json::Writer& w, const Flag& f) {
  w.BeginObject();
  WriteText(w, "Name", f.Name);
  WriteText(w, "Description", f.Description);
  WriteBool(w, "HasValue", f.HasValue);
  WriteBool(w, "Hidden", f.Hidden);
  w.EndObject();
}

void WriteNamespace(base::json::Writer& w, const Namespace& n) {
  w.BeginObject();
  WriteText(w, "ParentName", n.ParentName);
  WriteText(w, "Name", n.Name);
  WriteList(w, "Aliases", n.Aliases, WriteString);
  WriteText(w, "Description", n.Description);
  w.EndObject();
}

void WriteCommand(base::json::Writer& w, const Command& c) {
  w.BeginObject();
  WriteText(w, "Namespace", c.Namespace);
  WriteText(w, "Name", c.Name);
  WriteText(w, "Alias", c.Alias);
  WriteList(w, "Aliases", c.Aliases, WriteString);
  WriteText(w, "Description", c.Description);
  WriteText(w, "Usage", c.Usage);
  WriteList(w, "Flags", c.Flags, WriteFlag);
  WriteBool(w, "Hidden", c.Hidden);
  w.EndObject();
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::vector<std::string> Command::NameAndAliases() const {
  if ((!Aliases || Aliases->empty()) && !Alias.empty()) return {Name, Alias};
  return NameThen(Name, Aliases);
}

std::vector<std::string> Namespace::NameAndAliases() const { return NameThen(Name, Aliases); }

std::vector<std::string> PluginMetadata::NameAndAliases() const { return NameThen(Name, Aliases); }

base::Result<std::string> MarshalMetadata(const PluginMetadata& m) {
  base::json::Writer w(base::json::WriteOptions{.escape_html = true, .indent = 0});
  w.BeginObject();
  WriteText(w, "Name", m.Name);
  WriteList(w, "Aliases", m.Aliases, WriteString);
  WriteVersion(w, "Version", m.Version);
  WriteVersion(w, "MinCliVersion", m.MinCliVersion);
  WriteList(w, "Namespaces", m.Namespaces, WriteNamespace);
  WriteList(w, "Commands", m.Commands, WriteCommand);
  WriteVersion(w, "SDKVersion", m.SDKVersion);
  w.EndObject();
  return w.Finish();
}

}  // namespace sdk::plugin
