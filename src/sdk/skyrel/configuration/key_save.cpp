#include "sdk/skyrel/configuration/key_save.hpp"

#include <algorithm>
#include <new>
#include <string>

#include "base/strings.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "sdk/skyrel/configuration/core_config/raw_document.hpp"

namespace sdk::skyrel::configuration {

using base::json::Value;

namespace {

void Apply(Value& object, const LoadRules& rules, const KeyChange& change) {
  // A member that the load would take as this key, written by hand or by
  // another tool, would shadow the saved value when it comes later.
  if (rules.names_fold_case) {
    std::erase_if(object.members(), [&](const Value::Member& m) {
      return m.first != change.key && base::EqualFoldAscii(m.first, change.key);
    });
  }
  if (change.value) {
    object.Set(change.key, *change.value);
  } else {
    object.Erase(change.key);
  }
}

// "(not saved: IAMToken, IAMRefreshToken)"
std::string NotSavedNote(std::span<const KeyChange> changes) {
  std::string keys;
  for (const KeyChange& c : changes) keys += (keys.empty() ? "" : ", ") + c.key;
  return "(not saved: " + keys + ")";
}

}  // namespace

void ApplyKeyChanges(Value& object, const LoadRules& rules, std::span<const KeyChange> changes) {
  for (const KeyChange& change : changes) Apply(object, rules, change);
  if (rules.stamp) Apply(object, rules, *rules.stamp);
}

base::Error NotSaved(const base::Error& cause, std::span<const KeyChange> changes) {
  return platform::Restated(cause, cause.Text() + " " + NotSavedNote(changes));
}

base::Error SaveKeys(const Persistor& persistor, const LoadRules& rules, const Value& run_document,
                     std::span<const KeyChange> changes) {
  // Made while there may still be memory for its note.
  const platform::OutOfMemory lack(NotSavedNote(changes));
  try {
    base::Error failed =
        persistor.SaveOver([&](std::optional<std::string_view> now) -> base::Result<std::string> {
          Value document;
          if (!now || now->empty()) {
            document = run_document;  // a copy: the update may run again
          } else {
            base::Result<Value> read = rules.read(*now);
            if (!read.ok()) return read.error();
            document = std::move(read.value());
          }
          ApplyKeyChanges(document, rules, changes);
          return core_config::WriteIndented(document, /*sort_keys=*/true);
        });
    if (failed) return NotSaved(failed, changes);
  } catch (const std::bad_alloc&) {
    throw lack;
  }
  return {};
}

}  // namespace sdk::skyrel::configuration
