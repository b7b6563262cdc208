#include "sdk/skyrel/configuration/persistor.hpp"

#include "platform/paths.hpp"
#include "sdk/common/file_helpers/file_helpers.hpp"

namespace sdk::skyrel::configuration {

bool DiskPersistor::Exists() const { return common::file_helpers::FileExists(files_, filePath); }

namespace {

// An empty file keeps the values `data` holds.
base::Error Fill(DataInterface& data, std::string_view content) {
  return content.empty() ? base::Error{} : data.Unmarshal(content);
}

}  // namespace

base::Error DiskPersistor::Load(DataInterface& data) const {
  if (base::Error e = files_.MakeDirectories(platform::DirName(filePath), 0700)) {
    // Without permission nothing is tried. Otherwise (a plain file where a
    // folder must be) the creation fails too and says so.
    if (platform::KindOf(e) == platform::FileErrorKind::kPermission) return e;
    return Create(data);
  }
  base::Result<std::string> content = files_.ReadFile(filePath);
  if (content.ok()) return Fill(data, content.value());
  // Only a file that is not there is created. Any other failure (no
  // permission, a symbolic link loop, an input/output error) leaves the
  // file, and the login in it, as it is.
  if (platform::KindOf(content.error()) != platform::FileErrorKind::kNotFound) {
    return content.error();
  }
  return Create(data);
}

base::Error DiskPersistor::Create(DataInterface& data) const {
  base::Result<std::string> bytes = data.Marshal();
  if (!bytes.ok()) return bytes.error();
  base::Error e = files_.CreateFileAtomically(filePath, bytes.value(), 0600);
  if (!e || platform::KindOf(e) != platform::FileErrorKind::kExists) return e;
  // Another program made the file since it was found missing: that file is
  // what loads. Gone again, it is as good as empty.
  base::Result<std::string> content = files_.ReadFile(filePath);
  if (content.ok()) return Fill(data, content.value());
  if (platform::KindOf(content.error()) == platform::FileErrorKind::kNotFound) return {};
  return content.error();
}

base::Error DiskPersistor::Save(const DataInterface& data) const {
  base::Result<std::string> bytes = data.Marshal();
  if (!bytes.ok()) return bytes.error();
  return files_.WriteFileAtomically(filePath, bytes.value(), 0600);
}

base::Error DiskPersistor::SaveOver(const Update& update) const {
  return files_.SaveOver(filePath, 0600, update);
}

}  // namespace sdk::skyrel::configuration
