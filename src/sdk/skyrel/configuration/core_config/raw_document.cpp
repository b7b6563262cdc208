/*
 * Holds a configuration file's object as generic JSON and brings it to one number form and one
 * layout. Unmarshal parses the bytes and hands over to Assign, which checks the shape, copies and
 * normalizes; Marshal writes the result with sorted keys.
 */
#include "sdk/skyrel/configuration/core_config/raw_document.hpp"

#include "base/json_reader.hpp"
#include "base/json_writer.hpp"
#include "sdk/skyrel/models/models.hpp"

namespace sdk::skyrel::configuration::core_config {

using base::json::Value;

namespace {

// Judges by spelling alone: 1000 counts as an integer, 1e3 and 1.0 do not.
bool IsIntegerText(const std::string& t) { return t.find_first_of(".eE") == std::string::npos; }

// Fractions are held in their shortest form; integers keep every digit, as
// a float would not.
void NormalizeNumbers(Value& v) {
  if (v.is_number() && !IsIntegerText(v.text())) {
    // 1.50 becomes 1.5; a number for which AsDouble gives nothing keeps its text.
    if (std::optional<double> d = v.AsDouble()) v = Value::Number(*d);
  }
  for (Value& item : v.items()) NormalizeNumbers(item);
  for (auto& member : v.members()) NormalizeNumbers(member.second);
}

}  // namespace

base::Result<std::string> WriteIndented(const Value& v, bool sort_keys) {
  base::json::WriteOptions options;
  options.indent = 2;
  options.sort_keys = sort_keys;
  return base::json::Write(v, options);
}

void RawDocument::Apply(const LoadRules& rules, std::span<const KeyChange> changes) {
  ApplyKeyChanges(object_, rules, changes);
}

base::Result<std::string> RawDocument::Marshal() const { return WriteIndented(object_, true); }

base::Error RawDocument::Unmarshal(std::string_view bytes) {
  base::Result<Value> document = base::json::Read(bytes);
  if (!document.ok()) return document.error();
  return Assign(document.value());
}

base::Error RawDocument::Assign(const Value& document) {
  if (document.is_null()) {
    object_ = Value::MakeObject();
    return {};
  }
  // Reported before object_ is touched, so a list or plain value at the top level leaves the held
  // document unchanged.
  if (!document.is_object()) {
    return base::record::Mismatch(document, "map[string]interface {}", models::kFrameworkWording);
  }
  object_ = document;
  NormalizeNumbers(object_);
  return {};
}

}  // namespace sdk::skyrel::configuration::core_config
