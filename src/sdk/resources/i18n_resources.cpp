/*
 * Serves the built-in message catalogues by path, unpacking those held in packed form back into
 * their JSON text.
 */
#include "sdk/resources/i18n_resources.hpp"

#include "embedded/sdk_i18n_resources.hpp"
#include "sdk/i18n/catalogue.hpp"

namespace sdk::resources {

base::EmbeddedFiles Files() { return embedded::sdk_i18n_resources(); }

base::Result<std::string> Asset(std::string_view path) { return CatalogueAsset(Files(), path); }

std::vector<std::string> AssetNames() { return base::AssetNames(Files()); }

base::Result<std::string> CatalogueAsset(base::EmbeddedFiles files, std::string_view path) {
  base::Result<std::string> bytes = base::ReadAsset(files, path);
  // A failed read and an asset that isn't packed both go back as they are; only packed bytes are
  // decoded and written out as JSON.
  if (!bytes.ok() || !i18n::IsPackedCatalogue(bytes.value())) return bytes;
  base::Result<i18n::CatalogueEntries> entries = i18n::ReadCatalogue(bytes.value());
  if (!entries.ok()) return entries.error();
  return i18n::CatalogueFile(entries.value());
}

}  // namespace sdk::resources
