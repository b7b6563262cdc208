#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace base {

// A file built into the program, compressed with gzip. Tables of them are
// generated at build time (wexor_embed in cmake/embed.cmake).
struct EmbeddedFile {
  // The file's path below the folder it was embedded from, with "/".
  std::string_view name;
  std::string_view gzip;
  size_t size;  // uncompressed
};
using EmbeddedFiles = std::span<const EmbeddedFile>;

// The decompressed content of the file named `path`, decompressed afresh on
// every call. Backslashes in `path` count as slashes. Errors name the path as
// given: "Asset %s not found", "Asset %s can't read by error: Read %q: %v".
Result<std::string> ReadAsset(EmbeddedFiles files, std::string_view path);

// The names of the table's files, in table order.
std::vector<std::string> AssetNames(EmbeddedFiles files);

}  // namespace base
