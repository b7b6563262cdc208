/*
 * Hands out the embedded catalogue table and answers both the name list and the lookups by name
 * from that one table, so the two draw on the same set.
 */
#include "plugin/resources/resources.hpp"

#include "embedded/plugin_i18n_resources.hpp"
#include "sdk/resources/i18n_resources.hpp"

namespace plugin::resources {

base::EmbeddedFiles Files() { return embedded::plugin_i18n_resources(); }

base::Result<std::string> Asset(std::string_view name) {
  return sdk::resources::CatalogueAsset(Files(), name);
}

std::vector<std::string> AssetNames() { return base::AssetNames(Files()); }

std::span<const std::string_view> EnglishTemplates() {
  return embedded::plugin_i18n_resources_identity_templates();
}

}  // namespace plugin::resources
