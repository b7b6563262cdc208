#include "sdk/common/file_helpers/file_helpers.hpp"

#include "platform/files.hpp"

namespace sdk::common::file_helpers {

bool FileExists(const std::string& path) { return platform::Files().Exists(path); }

}  // namespace sdk::common::file_helpers
