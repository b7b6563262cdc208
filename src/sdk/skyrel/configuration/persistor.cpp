#include "sdk/skyrel/configuration/persistor.hpp"

#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "sdk/common/file_helpers/file_helpers.hpp"

namespace sdk::skyrel::configuration {

bool DiskPersistor::Exists() const { return common::file_helpers::FileExists(filePath); }

base::Error DiskPersistor::Load(DataInterface& data) const {
  platform::FileSystem& fs = platform::Files();
  base::Error failure = fs.MakeDirectories(platform::DirName(filePath), 0700);
  if (!failure) {
    base::Result<std::string> content = fs.ReadFile(filePath);
    failure = content.error;
    if (!failure) {
      failure = data.Unmarshal(content.value);
      if (!failure) return {};
      if (!content.value.empty()) return failure;  // unparsable: reported, left alone
    }
  }
  if (platform::KindOf(failure) == platform::FileErrorKind::kPermission) return failure;
  // Missing, empty or otherwise unusable: written from the owner's defaults.
  return Save(data);
}

base::Error DiskPersistor::Save(const DataInterface& data) const {
  base::Result<std::string> bytes = data.Marshal();
  if (!bytes.ok()) return bytes.error;
  return platform::Files().WriteFileAtomically(filePath, bytes.value, 0600);
}

}  // namespace sdk::skyrel::configuration
