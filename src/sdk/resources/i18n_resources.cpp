#include "sdk/resources/i18n_resources.hpp"

#include "embedded/sdk_i18n_resources.hpp"

namespace sdk::resources {

base::EmbeddedFiles Files() { return embedded::sdk_i18n_resources(); }

base::Result<std::string> Asset(std::string_view path) { return base::ReadAsset(Files(), path); }

std::vector<std::string> AssetNames() { return base::AssetNames(Files()); }

}  // namespace sdk::resources
