// The built-in catalogues against the ids that the code translates.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/json_reader.hpp"
#include "base/json_writer.hpp"
#include "plugin/i18n/i18n.hpp"
#include "plugin/resources/resources.hpp"
#include "re2/re2.h"
#include "support/builtin_catalogues.hpp"
#include "support/message_ids.hpp"

namespace plugin::i18n {
namespace {

using testing_support::CatalogueEntries;
using testing_support::ParseCatalogue;
using testing_support::PluginCatalogue;

// Ids that the code translates and no catalogue holds, so they print in
// English everywhere.
const std::set<std::string>& AbsentIds() {
  // An id listed here must also stay out of the catalogues: once it gets a translation it has to
  // leave this list, or HoldEveryIdTheCodeTranslatesAndNoOther fails.
  static const std::set<std::string> ids = {
      "Email",
      "IsZuzodiz",
      "WVM Instance ID",
      "WVM Name",
      "Kerrow IDs",
      "HOSTNAME is required",
      "INSTANCE_ID is required",
  };
  return ids;
}

// Ids whose translation may equal the English text in some locales.
const std::set<std::string>& SameInSomeLocales() {
  // The list permits equality and does not demand it. Any other id whose translation equals the
  // English text fails the test for its locale.
  static const std::set<std::string> ids = {
      "ID",
      "Name",
      "NAME:",
      "us-south, us-east, eu-de",
      "us-east, eu-de",
      // Table headings that some languages write as English does.
      "Description",
      "Hypervisor",
      "Image",
      "OS",
      "Status",
      "Type",
      "Volumes",
      // Network terms that most languages keep.
      "DNS",
      "Gateway",
      "VLAN",
  };
  return ids;
}

// Collects the pattern's one capture group from each match. A multiset ignores order, which a
// translation may change, but keeps repeats: a placeholder used twice in the id must appear twice
// in the translation.
std::multiset<std::string> Matches(const std::string& text, const RE2& pattern) {
  std::multiset<std::string> found;
  re2::StringPiece input(text);
  std::string match;
  while (RE2::FindAndConsume(&input, pattern, &match)) found.insert(match);
  return found;
}

// Reads the plugin's sources when the test runs, so the source tree must be present at
// WEXOR_SOURCE_DIR.
std::set<std::string> CodeIds() {
  return testing_support::CollectMessageIds(std::string(WEXOR_SOURCE_DIR) + "/src/plugin");
}

TEST(Catalogues, TenAssetsUnderTheirNames) {
  std::vector<std::string> want;
  for (std::string_view locale : kSupportedLocales) want.push_back(CatalogueAssetName(locale));
  EXPECT_THAT(resources::AssetNames(), ::testing::UnorderedElementsAreArray(want));
  // Backslashes in an asset's name are accepted and lead to the same asset as slashes.
  EXPECT_EQ(resources::Asset("plugin\\i18n\\resources\\fr_FR.all.json").value(),
            PluginCatalogue("fr_FR"));
  EXPECT_EQ(resources::Asset("plugin/i18n/resources/ja_JP.all.json").error().Text(),
            "Asset plugin/i18n/resources/ja_JP.all.json not found");
}

// The program holds the catalogues in another form; asked for one, it gives
// the source file itself.
TEST(Catalogues, AssetsAreTheirSourceFiles) {
  for (std::string_view locale : kSupportedLocales) {
    const std::string name = CatalogueAssetName(locale);
    // Opened as binary so that line ends are compared as they are stored.
    std::ifstream source(std::string(WEXOR_SOURCE_DIR) + "/src/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << source.rdbuf();
    EXPECT_EQ(PluginCatalogue(locale), bytes.str()) << name;
  }
}

TEST(Catalogues, SameSortedIdsInEveryLocaleWrittenWithTwoBlanks) {
  const CatalogueEntries english = ParseCatalogue(PluginCatalogue(kDefaultLocale));
  // Strictly less, so this rules out duplicate ids as well as wrong order.
  for (size_t i = 1; i < english.size(); ++i) {
    EXPECT_LT(english[i - 1].first, english[i].first) << "out of byte order: " << english[i].first;
  }
  for (std::string_view locale : kSupportedLocales) {
    const std::string bytes = PluginCatalogue(locale);
    const CatalogueEntries entries = ParseCatalogue(bytes);
    // An ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(entries.size(), english.size()) << locale;
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].first, english[i].first) << locale;
    }
    // Reading a catalogue and writing it again must give back the same bytes, so stray spacing
    // anywhere in the file shows up as a difference.
    base::Result<std::string> rewritten =
        base::json::Write(base::json::Read(bytes).value(), {.escape_html = false, .indent = 2});
    EXPECT_EQ(bytes, rewritten.value()) << locale << " is not written with two-blank indentation";
  }
  // In the default locale each id is its own translation.
  for (const auto& [id, translation] : english) EXPECT_EQ(id, translation);
}

TEST(Catalogues, HoldEveryIdTheCodeTranslatesAndNoOther) {
  const std::set<std::string> code = CodeIds();
  std::set<std::string> catalogue;
  // Looking at one locale is enough, as SameSortedIdsInEveryLocaleWrittenWithTwoBlanks holds the
  // others to the same ids.
  for (const auto& entry : ParseCatalogue(PluginCatalogue(kDefaultLocale)))
    catalogue.insert(entry.first);
  for (const std::string& id : code) {
    if (AbsentIds().count(id)) {
      EXPECT_EQ(catalogue.count(id), 0u) << "must stay untranslated: " << id;
    } else {
      EXPECT_EQ(catalogue.count(id), 1u) << "missing from the catalogues: " << id;
    }
  }
  // The other direction: an entry whose id has gone from the code must go from the catalogues too.
  for (const std::string& id : catalogue) {
    EXPECT_EQ(code.count(id), 1u) << "no code translates: " << id;
  }
}

TEST(Catalogues, TranslationsKeepPlaceholdersAndDirectives) {
  // The group takes the name without the braces and blanks, so "{{.ID}}" and "{{ .ID }}" count as
  // the same placeholder.
  const RE2 placeholder(R"(\{\{\s*(\.\w*)\s*\}\})");
  // Takes the whole directive with flags, width and precision: "%-10v" in an id is not matched by
  // "%v" in its translation. "%%" counts as a directive too.
  const RE2 directive(R"((%[-+# 0]*[0-9]*(?:\.[0-9]+)?[a-zA-Z%]))");
  for (std::string_view locale : kSupportedLocales) {
    if (locale == kDefaultLocale) continue;
    for (const auto& [id, translation] : ParseCatalogue(PluginCatalogue(locale))) {
      EXPECT_EQ(Matches(translation, placeholder), Matches(id, placeholder))
          << locale << ": " << id;
      EXPECT_EQ(Matches(translation, directive), Matches(id, directive)) << locale << ": " << id;
      if (!SameInSomeLocales().count(id)) {
        EXPECT_NE(translation, id) << locale << " has no translation of: " << id;
      }
    }
  }
}

TEST(Catalogues, RegionListsKeepTheRegionNames) {
  for (std::string_view locale : kSupportedLocales) {
    std::map<std::string, std::string> t;
    for (auto& [id, translation] : ParseCatalogue(PluginCatalogue(locale))) t[id] = translation;
    // A missing id gives an empty string here, in which the searches for region names below find
    // nothing and so fail. Entries that t gains later leave these references valid.
    const std::string& production = t["us-south, us-east, eu-de"];
    const std::string& test = t["us-east, eu-de"];
    for (const char* region : {"us-south", "us-east", "eu-de"}) {
      EXPECT_NE(production.find(region), std::string::npos) << locale << ": " << region;
    }
    // The shorter list is for the environments where us-south is not supported, so no translation
    // may offer it.
    EXPECT_EQ(test.find("us-south"), std::string::npos) << locale;
    for (const char* region : {"us-east", "eu-de"}) {
      EXPECT_NE(test.find(region), std::string::npos) << locale << ": " << region;
    }
    for (const char* heading : {"NAME:", "USAGE:", "OPTIONS:"}) {
      EXPECT_EQ(t[heading].find("{{"), std::string::npos) << locale << ": " << heading;
    }
  }
}

TEST(Catalogues, FailedReadsAsInTheFrameworksCatalogue) {
  for (std::string_view locale : kSupportedLocales) {
    std::map<std::string, std::string> ours, theirs;
    for (auto& [id, translation] : ParseCatalogue(PluginCatalogue(locale))) ours[id] = translation;
    for (auto& [id, translation] : ParseCatalogue(testing_support::FrameworkCatalogue(locale))) {
      theirs[id] = translation;
    }
    // The plugin and the framework each carry this word in their own catalogue, so a change to one
    // translation has to be made in the other.
    EXPECT_EQ(ours["FAILED"], theirs["FAILED"]) << locale;
  }
}

}  // namespace
}  // namespace plugin::i18n
