#pragma once

// Configuration files planted in the in-memory file system of the tests, in
// a state that the input chooses, for the configuration loader targets.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "support/fakes.hpp"

namespace fuzz {

// What a file is at the start: 'f' the file with its content (any letter
// not named here), 'm' missing, 'p' unreadable for lack of permission, 'e'
// unreadable for another reason (an input/output error, a link loop).
struct PlantedFile {
  std::string path;
  char state = 'f';
  std::string content;
};

void Plant(testing_support::FakeFiles& files, const PlantedFile& file);
bool Readable(const PlantedFile& file);
// The file holds what was planted (or is still missing).
bool Unchanged(const testing_support::FakeFiles& files, const PlantedFile& file);

// The top-level keys of a JSON object text; nothing when it is no object.
std::optional<std::set<std::string>> ObjectKeys(std::string_view json);

// Every key of `before` (when it is an object) is a key of `after`, but
// `changed` and, with `case_twins_go`, a key whose twin but for ASCII case
// `after` holds: a load that folds case takes the two for one, so a save
// writes that key once under its own name.
bool KeepsKeys(std::string_view before, std::string_view after, std::string_view changed,
               bool case_twins_go = false);

}  // namespace fuzz
