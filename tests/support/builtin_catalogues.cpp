/*
 * Fetches the built-in message catalogues as raw JSON and parses them into pairs. Problems are
 * reported as test failures, not returned to the caller.
 */
#include "support/builtin_catalogues.hpp"

#include <gtest/gtest.h>

#include "base/json_reader.hpp"
#include "plugin/i18n/i18n.hpp"
#include "plugin/resources/resources.hpp"
#include "sdk/resources/i18n_resources.hpp"

namespace testing_support {
namespace {

std::string Bytes(const base::Result<std::string>& asset) {
  EXPECT_TRUE(asset.ok()) << asset.error().Text();
  return asset.value();
}

}  // namespace

CatalogueEntries ParseCatalogue(const std::string& bytes) {
  CatalogueEntries entries;
  base::Result<base::json::Value> json = base::json::Read(bytes);
  EXPECT_TRUE(json.ok() && json.value().is_array());
  for (const base::json::Value& e : json.value().items()) {
    const base::json::Value* id = e.Find("id");
    const base::json::Value* translation = e.Find("translation");
    // A further key fails the test, but the pair is still collected.
    EXPECT_EQ(e.members().size(), 2u);
    if (id == nullptr || translation == nullptr) {
      ADD_FAILURE() << "an entry without \"id\" or \"translation\"";
      // Skips only this entry, so one run reports every incomplete one.
      continue;
    }
    // Repeated ids are kept, so callers can detect them.
    entries.emplace_back(id->text(), translation->text());
  }
  return entries;
}

std::string PluginCatalogue(std::string_view locale) {
  return Bytes(plugin::resources::Asset(plugin::i18n::CatalogueAssetName(locale)));
}

std::string FrameworkLocale(std::string_view plugin_locale) {
  // Other locales pass unchanged: "ja_JA" leads to "i18n/resources/ja_JP.all.json", "de_DE" to
  // "i18n/resources/de_DE.all.json".
  return plugin_locale == "ja_JA" ? "ja_JP" : std::string(plugin_locale);
}

std::string FrameworkCatalogue(std::string_view plugin_locale) {
  return Bytes(
      sdk::resources::Asset("i18n/resources/" + FrameworkLocale(plugin_locale) + ".all.json"));
}

}  // namespace testing_support
