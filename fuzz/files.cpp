/*
 * Puts a planted file into the fake file system and later judges what a run left there: whether
 * the file kept its bytes, and whether rewritten JSON kept its keys. Plant, Readable and Unchanged
 * each test the state letter themselves, so a new letter has to be considered in all three.
 */
#include "files.hpp"

#include "base/json_reader.hpp"
#include "base/strings.hpp"

namespace fuzz {

void Plant(testing_support::FakeFiles& files, const PlantedFile& file) {
  if (file.state == 'm') return;
  // Unreadable files get their content too, since Unchanged compares it for them as well.
  files.PutFile(file.path, file.content);
  if (file.state == 'p') files.FailReads(file.path, platform::FileErrorKind::kPermission);
  if (file.state == 'e') files.FailReads(file.path, platform::FileErrorKind::kOther);
}

bool Readable(const PlantedFile& file) { return file.state != 'p' && file.state != 'e'; }

bool Unchanged(const testing_support::FakeFiles& files, const PlantedFile& file) {
  const std::optional<std::string> now = files.Content(file.path);
  if (file.state == 'm') return !now.has_value();
  return now == file.content;
}

std::optional<std::set<std::string>> ObjectKeys(std::string_view json) {
  const base::Result<base::json::Value> v = base::json::Read(json);
  if (!v.ok() || !v.value().is_object()) return std::nullopt;
  std::set<std::string> keys;
  for (const auto& [key, member] : v.value().members()) keys.insert(key);
  return keys;
}

bool KeepsKeys(std::string_view before, std::string_view after, std::string_view changed,
               bool case_twins_go) {
  const std::optional<std::set<std::string>> old_keys = ObjectKeys(before);
  // Text that was no object has no keys to lose, so whatever replaced it passes.
  if (!old_keys) return true;
  const std::optional<std::set<std::string>> new_keys = ObjectKeys(after);
  if (!new_keys) return false;
  const auto has_twin = [&new_keys](const std::string& key) {
    for (const std::string& other : *new_keys) {
      if (base::EqualFoldAscii(key, other)) return true;
    }
    return false;
  };
  for (const std::string& key : *old_keys) {
    if (key == changed || new_keys->count(key) != 0) continue;
    // A twin of `changed` itself may go even when `after` holds neither.
    if (case_twins_go && (base::EqualFoldAscii(key, changed) || has_twin(key))) continue;
    return false;
  }
  return true;
}

}  // namespace fuzz
