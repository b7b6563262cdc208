/*
 * Finds a file in a table of gzip-compressed ones by exact, case-sensitive name and unpacks it.
 * The table is scanned from the front, so the first of two equal names wins and the order of
 * entries does not matter otherwise.
 */
#include "base/embedded.hpp"

#include <algorithm>

#include "base/format.hpp"
#include "base/gzip.hpp"

namespace base {

Result<std::string> ReadAsset(EmbeddedFiles files, std::string_view path) {
  std::string name(path);
  std::replace(name.begin(), name.end(), '\\', '/');
  const auto it = std::find_if(files.begin(), files.end(),
                               [&](const EmbeddedFile& f) { return f.name == name; });
  if (it == files.end()) return Error::New(Format("Asset %s not found", {path}));
  // The stored size only reserves room for the output.
  Result<std::string> content = Gunzip(it->gzip, it->size);
  if (!content.ok()) {
    const std::string read_error = Format("Read %q: %v", {name, content.error().Text()});
    return Error::New(Format("Asset %s can't read by error: %v", {path, read_error}));
  }
  return content;
}

std::vector<std::string> AssetNames(EmbeddedFiles files) {
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const EmbeddedFile& f : files) names.emplace_back(f.name);
  return names;
}

}  // namespace base
