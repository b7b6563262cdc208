#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

#include "base/error.hpp"
#include "sdk/skyrel/configuration/core_config/load_once.hpp"
#include "sdk/skyrel/configuration/core_config/raw_document.hpp"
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
// record as the file holds it) and `PrepareFullWrite()` (what every full
// write stamps).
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
  // now, so that what another process saved since the load stays: every
  // other key as the file holds it then. A file that no longer loads is not
  // written; its load error, naming the keys not saved, goes to the handler.
  void WriteRaw(std::initializer_list<RawChange> changes) {
    std::unique_lock<std::shared_mutex> lock(lock_);
    EnsureLoaded();
    for (const RawChange& c : changes) data_.*c.field = c.text;
    if (Refused()) return;
    Data current{};
    base::Result<bool> found = persistor_->Reload(current);
    if (!found.ok()) return on_error_(NotSaved(found.error(), changes));
    RawDocument document = found.value() ? std::move(current.raw) : data_.raw;
    // Nothing to keep (a created, empty or foreign-version file): start from
    // the record so the file still loads as the whole record.
    if (document.empty()) {
      if (base::Error e = document.Assign(data_.FileForm())) return on_error_(e);
    }
    for (const RawChange& c : changes) document.Set(c.key, c.text);
    if (base::Error e = persistor_->Save(document)) return on_error_(e);
    data_.raw = std::move(document);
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
  // memory and the load failure is reported again.
  bool Refused() {
    if (!load_error_) return false;
    on_error_(load_error_);
    return true;
  }

  void Save(const DataInterface& what) {
    if (base::Error e = persistor_->Save(what)) on_error_(e);
  }

  static base::Error NotSaved(const base::Error& e, std::initializer_list<RawChange> changes) {
    std::string keys;
    for (const RawChange& c : changes) keys += (keys.empty() ? "" : ", ") + std::string(c.key);
    return base::Error::New(e.Text() + " (not saved: " + keys + ")");
  }

  std::shared_mutex lock_;
  LoadOnce load_;
  Data data_;
  base::Error load_error_;
  std::unique_ptr<const Persistor> persistor_;
  ErrorHandler on_error_;
};

}  // namespace sdk::skyrel::configuration::core_config
