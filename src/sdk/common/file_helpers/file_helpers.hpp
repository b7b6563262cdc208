#pragma once

#include <string>

#include "platform/files.hpp"

namespace sdk::common::file_helpers {

// True when the file system can report on the path, whatever kind of entry it
// is; false on any failure, not only for a missing entry.
bool FileExists(platform::FileSystem& files, const std::string& path);

}  // namespace sdk::common::file_helpers
