#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/record/record.hpp"
#include "sdk/skyrel/configuration/key_save.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"

namespace sdk::skyrel::configuration::core_config {

// A configuration file's whole top-level object, the keys of other tools
// included, so that a token can be rewritten without losing any of them.
// Written with its keys in byte order, at every level.
class RawDocument : public DataInterface {
 public:
  RawDocument() = default;
  // `object` must be a JSON object.
  explicit RawDocument(base::json::Value object) : object_(std::move(object)) {}

  bool empty() const { return object_.members().empty(); }
  const base::json::Value& object() const { return object_; }
  // The changes, as a save of them applies them to the file.
  void Apply(const LoadRules& rules, std::span<const KeyChange> changes);

  base::Result<std::string> Marshal() const override;
  // A top-level null gives the empty document. Fractional numbers are kept
  // as their shortest form; integers keep every digit.
  base::Error Unmarshal(std::string_view bytes) override;
  // As Unmarshal, from a document already read.
  base::Error Assign(const base::json::Value& document);

 private:
  base::json::Value object_ = base::json::Value::MakeObject();
};

// The file's object as the load of a record that keeps its raw document
// takes it, for a save of some keys (`LoadRules::read`).
template <class Data>
base::Result<base::json::Value> RawDocumentOf(std::string_view bytes) {
  Data data;
  if (base::Error e = data.Unmarshal(bytes)) return e;
  return data.raw.object();
}

// The form every configuration file is written in: two blanks per level, no
// line end after the closing brace.
base::Result<std::string> WriteIndented(const base::json::Value& v, bool sort_keys);
template <base::record::Record R>
base::Result<std::string> WriteIndented(const R& record) {
  return base::record::ToJson(record, {.indent = 2});
}

// A record as a document. The framework's records hold no floating-point
// numbers, so they are always written, and read back.
template <base::record::Record R>
base::json::Value DocumentOf(const R& record) {
  return base::json::Read(base::record::ToJson(record).value()).value();
}

}  // namespace sdk::skyrel::configuration::core_config
