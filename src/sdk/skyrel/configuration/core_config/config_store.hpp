#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "sdk/skyrel/configuration/core_config/load_once.hpp"
#include "sdk/skyrel/configuration/core_config/raw_document.hpp"
#include "sdk/skyrel/configuration/key_save.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"

namespace sdk::skyrel::configuration::core_config {

// Receives every load and save failure of a configuration store. It runs
// with the store's lock held and must not call back into the same store.
using ErrorHandler = std::function<void(const base::Error&)>;

// The state and locking shared by the host and Cloud Foundry stores: one
// record loaded once on first use, getters under a shared lock, setters
// under an exclusive lock through the save.
//
// `Data` is a DataInterface with a `RawDocument raw`, `FileForm()` (the
// record as the file holds it), `PrepareFullWrite()` (what every full write
// stamps) and `kLoadRules` (how its load reads the file).
template <class Data>
class ConfigStore {
 public:
  ConfigStore(Data data, std::unique_ptr<const Persistor> persistor, ErrorHandler on_error)
      : data_(std::move(data)), persistor_(std::move(persistor)), on_error_(std::move(on_error)) {}

  template <class Get>
  auto Read(Get&& get) {
    std::shared_lock<std::shared_mutex> lock(lock_);
    EnsureLoaded();
    return get(static_cast<const Data&>(data_));
  }

  template <class T>
  T Get(T Data::*field) {
    return Read([field](const Data& d) { return d.*field; });
  }

  template <class T>
  void Set(T Data::*field, T value) {
    Write([&](Data& d) { d.*field = std::move(value); });
  }

  // Changes the record and saves it whole: keys of other tools are dropped.
  template <class Change>
  void Write(Change&& change) {
    std::unique_lock<std::shared_mutex> lock(lock_);
    EnsureLoaded();
    change(data_);
    if (Refused()) return;
    data_.PrepareFullWrite();
    if (base::Error e = data_.raw.Assign(data_.FileForm())) return on_error_(e);
    Save(data_);
  }

  // One text field and the file key it is saved under.
  struct RawChange {
    std::string Data::*field;
    const char* key;
    std::string text;
  };

  // Changes text fields and saves them in one write over the file as it is
  // now (SaveKeys), so that what another process saved since the load stays.
  // The run's memory takes the change whether or not it is saved; what
  // others saved it does not take. A failure, naming the keys not saved,
  // goes to the handler.
  void WriteRaw(std::initializer_list<RawChange> changes) {
    std::unique_lock<std::shared_mutex> lock(lock_);
    EnsureLoaded();
    std::vector<KeyChange> keys;
    for (const RawChange& c : changes) {
      data_.*c.field = c.text;
      keys.push_back({c.key, base::json::Value::String(c.text)});
    }
    if (Refused(keys)) return;
    // The run's document: the file as loaded, or the whole record where the
    // load took nothing from it.
    if (data_.raw.empty()) {
      if (base::Error e = data_.raw.Assign(data_.FileForm())) return on_error_(NotSaved(e, keys));
    }
    data_.raw.Apply(Data::kLoadRules, keys);
    if (base::Error e = SaveKeys(*persistor_, Data::kLoadRules, data_.raw.object(), keys)) {
      on_error_(e);
    }
  }

  void WriteRaw(std::string Data::*field, const char* key, std::string text) {
    WriteRaw({{field, key, std::move(text)}});
  }

 private:
  void EnsureLoaded() {
    load_.Run([this] {
      if (base::Error e = persistor_->Load(data_)) {
        load_error_ = e;
        on_error_(e);
      }
    });
  }

  // A file that could not be loaded is never replaced: the change stays in
  // memory and the load failure is reported again, naming the keys of a
  // save of some keys as not saved.
  bool Refused(std::span<const KeyChange> keys = {}) {
    if (!load_error_) return false;
    on_error_(keys.empty() ? load_error_ : NotSaved(load_error_, keys));
    return true;
  }

  void Save(const DataInterface& what) {
    if (base::Error e = persistor_->Save(what)) on_error_(e);
  }

  std::shared_mutex lock_;
  LoadOnce load_;
  Data data_;
  base::Error load_error_;
  std::unique_ptr<const Persistor> persistor_;
  ErrorHandler on_error_;
};

}  // namespace sdk::skyrel::configuration::core_config
