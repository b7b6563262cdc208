#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "platform/files.hpp"

namespace sdk::skyrel::configuration {

// Anything a persistor can load and save: the whole file content both ways.
class DataInterface {
 public:
  virtual ~DataInterface() = default;
  virtual base::Result<std::string> Marshal() const = 0;
  virtual base::Error Unmarshal(std::string_view bytes) = 0;
};

// What a save over a file makes of it (platform::SaveUpdate): from the
// file's content at that moment (none when it is missing), the bytes to
// write, or the error that stops the save.
using Update = platform::SaveUpdate;

class Persistor {
 public:
  virtual ~Persistor() = default;
  virtual bool Exists() const = 0;
  virtual base::Error Load(DataInterface& data) const = 0;
  virtual base::Error Save(const DataInterface& data) const = 0;
  // Writes what `update` makes of the file as it is at this moment, read
  // just before it is written, so that what another process saved meanwhile
  // can stay. An update that fails writes nothing; one may be called again,
  // on the file read again.
  virtual base::Error SaveOver(const Update& update) const = 0;
};

// A persistor over one file of `files`, which outlives it. It holds only the
// path.
class DiskPersistor : public Persistor {
 public:
  DiskPersistor(platform::FileSystem& files, std::string file_path)
      : files_(files), filePath(std::move(file_path)) {}

  bool Exists() const override;
  // Fills `data` from the file. A missing file is created from the
  // object's current values (folders 0700, file 0600), but only while it is
  // still missing: one that another program made meanwhile is kept and
  // read instead. An empty file leaves those values as they are and is not
  // written: it is most often another program's file that a rewrite in
  // place has just truncated, and the next save writes it. Every other
  // failure is reported and nothing is written: a folder that may not be
  // made, a file that cannot be read for any reason but its absence, or
  // that does not parse. A folder that cannot be made for another reason
  // is reported by the creation, which fails with it.
  base::Error Load(DataInterface& data) const override;
  // Replaces the file's content with the object's Marshal output, atomically.
  base::Error Save(const DataInterface& data) const override;
  // The file system's SaveOver: the file replaced is the very file read,
  // read again when it changed before the rename. A file that cannot be
  // read for any reason but its absence fails the save.
  base::Error SaveOver(const Update& update) const override;

  const std::string& path() const { return filePath; }

 private:
  // Creates the missing file from `data`, or fills `data` from the file
  // that another program made meanwhile.
  base::Error Create(DataInterface& data) const;

  platform::FileSystem& files_;
  std::string filePath;
};

}  // namespace sdk::skyrel::configuration
