#pragma once

// Saves of some keys of a configuration file over the file as it is at that
// moment, for the host, Cloud Foundry and plugin stores alike.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/json_value.hpp"
#include "sdk/skyrel/configuration/persistor.hpp"

namespace sdk::skyrel::configuration {

// A member of the file's top-level object that a save changes: its new
// value, or none to remove it.
struct KeyChange {
  std::string key;
  std::optional<base::json::Value> value;
};

// A store's load rules: how its load reads its file, which a save of some
// keys must honour so that the next load reads what was saved.
struct LoadRules {
  // The file's top-level object as the load takes it, or the error the load
  // fails with. A file the load takes nothing from (null, another layout)
  // gives the empty object.
  base::Result<base::json::Value> (*read)(std::string_view bytes);
  // The load takes a member whose name equals a key but for ASCII case as
  // that key, the last in the file winning: a save leaves none beside it.
  bool names_fold_case = false;
  // A member every save sets so that the load takes the file at all (the
  // Cloud Foundry file's version); none for a file that needs nothing.
  std::optional<KeyChange> stamp;
};

// `changes` applied to `object` as a save applies them to the file.
void ApplyKeyChanges(base::json::Value& object, const LoadRules& rules,
                     std::span<const KeyChange> changes);

// Saves `changes` over the file as it is at this moment, read again just
// before it is written, so that whatever another process saved since this
// run loaded it stays: every other member as the file holds it then, read
// again when another process saved it before the rename (Persistor's
// SaveOver). A
// missing or empty file is written from `run_document`, the run's own view
// of it (an object), with the changes. A file that no longer loads is not
// written. Every failure names the keys not saved: "<cause> (not saved:
// IAMToken, IAMRefreshToken)"; memory that runs out during the save, the
// system's included (platform::ThrowIfOutOfMemory), is thrown as a
// platform::OutOfMemory with that note. Members are written in byte order,
// two blanks a level.
base::Error SaveKeys(const Persistor& persistor, const LoadRules& rules,
                     const base::json::Value& run_document, std::span<const KeyChange> changes);

// `cause` naming the keys of `changes` as not saved.
base::Error NotSaved(const base::Error& cause, std::span<const KeyChange> changes);

}  // namespace sdk::skyrel::configuration
