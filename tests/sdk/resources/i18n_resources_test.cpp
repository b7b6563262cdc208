/*
 * Checks the lookup of the embedded translation catalogues by path, the list of their names, and
 * that each one matches its file in the source tree byte for byte.
 */
#include "sdk/resources/i18n_resources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sdk::resources {
namespace {

TEST(AssetTest, BackslashesCountAsSlashes) {
  base::Result<std::string> with_slashes = Asset("i18n/resources/ko_KR.all.json");
  base::Result<std::string> with_backslashes = Asset("i18n\\resources\\ko_KR.all.json");
  ASSERT_TRUE(with_slashes.ok()) << with_slashes.error().Text();
  ASSERT_TRUE(with_backslashes.ok()) << with_backslashes.error().Text();
  EXPECT_EQ(with_backslashes.value(), with_slashes.value());
  // Two equal but empty results would pass the comparison above, so a known Korean entry is looked
  // for as well.
  EXPECT_NE(with_slashes.value().find("\"translation\": \"실패\""), std::string::npos);
}

// The lookup needs the whole path: a file name alone matches nothing, and the error repeats the
// name as it was asked for.
TEST(AssetTest, BareFileNameIsNotFound) {
  EXPECT_EQ(Asset("ko_KR.all.json").error().Text(), "Asset ko_KR.all.json not found");
}

TEST(AssetTest, NamesTheTenCatalogues) {
  std::vector<std::string> names = AssetNames();
  // The order of the names is not part of the contract, so they are sorted first; a new catalogue
  // must be added to the list below in its sorted place.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "i18n/resources/de_DE.all.json", "i18n/resources/en_US.all.json",
                       "i18n/resources/es_ES.all.json", "i18n/resources/fr_FR.all.json",
                       "i18n/resources/it_IT.all.json", "i18n/resources/ja_JP.all.json",
                       "i18n/resources/ko_KR.all.json", "i18n/resources/pt_BR.all.json",
                       "i18n/resources/zh_Hans.all.json", "i18n/resources/zh_Hant.all.json"}));
}

// The program holds the catalogues in another form; asked for one, it gives
// the source file itself.
TEST(AssetTest, GivesEachCatalogueAsItsSourceFile) {
  for (const std::string& name : AssetNames()) {
    // Binary mode stops line endings from being converted, which would break the byte comparison
    // on some platforms.
    std::ifstream source(std::string(WEXOR_SOURCE_DIR) + "/src/sdk/" + name, std::ios::binary);
    std::ostringstream bytes;
    // A source that cannot be opened leaves this empty, so the comparison then fails for any
    // catalogue with content.
    bytes << source.rdbuf();
    base::Result<std::string> asset = Asset(name);
    ASSERT_TRUE(asset.ok()) << asset.error().Text();
    EXPECT_EQ(asset.value(), bytes.str()) << name;
  }
}

}  // namespace
}  // namespace sdk::resources
