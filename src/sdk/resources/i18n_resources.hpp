#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/embedded.hpp"
#include "base/error.hpp"

namespace sdk::resources {

// The framework's message catalogues built into the program, one per locale,
// named "i18n/resources/<locale>.all.json".
base::EmbeddedFiles Files();

// The catalogue's bytes, decompressed afresh on every call. Backslashes in
// `path` count as slashes. Errors: "Asset %s not found", "Asset %s can't
// read by error: %v".
base::Result<std::string> Asset(std::string_view path);

// The ten asset paths.
std::vector<std::string> AssetNames();

// A built-in catalogue as its JSON file, also when the table holds it in the
// packed form (sdk/i18n/catalogue.hpp) it is built in. Errors are those of
// base::ReadAsset.
base::Result<std::string> CatalogueAsset(base::EmbeddedFiles files, std::string_view path);

}  // namespace sdk::resources
