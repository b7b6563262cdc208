/*
 * Answers whether a path exists by asking the given file system.
 */
#include "sdk/common/file_helpers/file_helpers.hpp"

namespace sdk::common::file_helpers {

bool FileExists(platform::FileSystem& files, const std::string& path) { return files.Exists(path); }

}  // namespace sdk::common::file_helpers
