#pragma once

#include <string>

namespace sdk::common::file_helpers {

// True when the file system can report on the path, whatever kind of entry it
// is; false on any failure, not only for a missing entry.
bool FileExists(const std::string& path);

}  // namespace sdk::common::file_helpers
