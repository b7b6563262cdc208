#pragma once

// The plugin's own persistent key-value store: one JSON object in
// "config.json" of the plugin's folder. Typed getters convert a stored value
// by fixed rules and report a value that does not convert.

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/json_value.hpp"
#include "sdk/skyrel/configuration/core_config/load_once.hpp"
#include "sdk/skyrel/configuration/key_save.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"

namespace sdk::plugin {

using base::json::Value;

// A stored value that the typed getter cannot convert:
// "plugin config: invalid type of value for key 'k', expected type int, but
// got string".
class PluginConfigInvalidTypeError : public base::ErrorDetail {
 public:
  PluginConfigInvalidTypeError(std::string key, std::string expected_type, Value value)
      : Key(std::move(key)),
        ExpectedType(std::move(expected_type)),
        StoredValue(std::move(value)) {}
  std::string Text() const override;

  std::string Key;
  std::string ExpectedType;
  Value StoredValue;
};

class PluginConfig {
 public:
  virtual ~PluginConfig() = default;

  // Null when the key is absent.
  virtual Value Get(const std::string& key) = 0;
  // The default when the key is absent or holds null.
  virtual Value GetWithDefault(const std::string& key, const Value& default_value) = 0;
  virtual base::Result<std::string> GetString(const std::string& key) = 0;
  virtual base::Result<std::string> GetStringWithDefault(const std::string& key,
                                                         const std::string& default_value) = 0;
  virtual base::Result<bool> GetBool(const std::string& key) = 0;
  virtual base::Result<bool> GetBoolWithDefault(const std::string& key, bool default_value) = 0;
  virtual base::Result<int64_t> GetInt(const std::string& key) = 0;
  virtual base::Result<int64_t> GetIntWithDefault(const std::string& key,
                                                  int64_t default_value) = 0;
  virtual base::Result<double> GetFloat(const std::string& key) = 0;
  virtual base::Result<double> GetFloatWithDefault(const std::string& key,
                                                   double default_value) = 0;
  virtual base::Result<std::vector<std::string>> GetStringSlice(const std::string& key) = 0;
  virtual base::Result<std::vector<int64_t>> GetIntSlice(const std::string& key) = 0;
  virtual base::Result<std::vector<double>> GetFloatSlice(const std::string& key) = 0;
  virtual base::Result<std::map<std::string, Value>> GetStringMap(const std::string& key) = 0;
  virtual base::Result<std::map<std::string, std::string>> GetStringMapString(
      const std::string& key) = 0;
  // The key is present and its value is not null.
  virtual bool Exists(const std::string& key) = 0;
  // Store the change and write the file, also when nothing changed: the file
  // as it is then with this key changed. A failed save, or a file that no
  // longer loads, is returned, naming the key; the change stays in memory.
  virtual base::Error Set(const std::string& key, const Value& value) = 0;
  virtual base::Error Erase(const std::string& key) = 0;
};

// The store over a persistor. Nothing is read until the first operation;
// a file that cannot be loaded stops the process (status 2).
class pluginConfig final : public PluginConfig {
 public:
  explicit pluginConfig(std::unique_ptr<const skyrel::configuration::Persistor> persistor);

  Value Get(const std::string& key) override;
  Value GetWithDefault(const std::string& key, const Value& default_value) override;
  base::Result<std::string> GetString(const std::string& key) override;
  base::Result<std::string> GetStringWithDefault(const std::string& key,
                                                 const std::string& default_value) override;
  base::Result<bool> GetBool(const std::string& key) override;
  base::Result<bool> GetBoolWithDefault(const std::string& key, bool default_value) override;
  base::Result<int64_t> GetInt(const std::string& key) override;
  base::Result<int64_t> GetIntWithDefault(const std::string& key, int64_t default_value) override;
  base::Result<double> GetFloat(const std::string& key) override;
  base::Result<double> GetFloatWithDefault(const std::string& key, double default_value) override;
  base::Result<std::vector<std::string>> GetStringSlice(const std::string& key) override;
  base::Result<std::vector<int64_t>> GetIntSlice(const std::string& key) override;
  base::Result<std::vector<double>> GetFloatSlice(const std::string& key) override;
  base::Result<std::map<std::string, Value>> GetStringMap(const std::string& key) override;
  base::Result<std::map<std::string, std::string>> GetStringMapString(
      const std::string& key) override;
  bool Exists(const std::string& key) override;
  base::Error Set(const std::string& key, const Value& value) override;
  base::Error Erase(const std::string& key) override;

  // A stored list, unchanged.
  base::Result<Value::Array> GetSlice(const std::string& key);

  // The document as the persistor loads and saves it: keys in byte order,
  // numbers held as 64-bit floats.
  class Document : public skyrel::configuration::DataInterface {
   public:
    base::Result<std::string> Marshal() const override;
    base::Error Unmarshal(std::string_view bytes) override;
    Value AsObject() const;
    std::map<std::string, Value> members;
  };

 private:
  // The stored value; null when absent. Loads the file on first use.
  Value Lookup(const std::string& key);
  // The one change in memory, then saved over the file as it is then.
  base::Error Write(skyrel::configuration::KeyChange change);
  void EnsureLoaded();

  skyrel::configuration::core_config::LoadOnce initOnce_;
  std::shared_mutex lock_;
  Document data_;
  std::unique_ptr<const skyrel::configuration::Persistor> persistor_;
  base::Error load_error_;
};

// The conversions of the typed getters, also for the elements of lists and
// maps. Each gives nothing when the value does not convert.
std::optional<std::string> ToText(const Value& v);
std::optional<bool> ToBool(const Value& v);
std::optional<int64_t> ToInt(const Value& v);
std::optional<double> ToFloat(const Value& v);

}  // namespace sdk::plugin
