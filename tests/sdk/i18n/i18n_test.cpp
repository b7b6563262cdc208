/*
 * Checks how a locale text leads to one of the embedded catalogues, when catalogues are loaded,
 * and whether their contents agree with each other. The lookup tests translate "FAILED" and
 * compare the answer with a table of expected words. Init must run before them, and they share one
 * store, so load counts are compared before and after a call rather than as fixed numbers. The
 * last test walks the catalogues entry by entry, with English as the reference.
 */
#include "sdk/i18n/i18n.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/gzip.hpp"
#include "sdk/i18n/translation_store.hpp"
#include "sdk/resources/i18n_resources.hpp"
#include "support/builtin_catalogues.hpp"
#include "support/fake_host.hpp"

namespace sdk::i18n {
namespace {

// "FAILED" in each catalogue tells which one a function speaks.
const std::map<std::string, std::string> kFailed = {
    {"de_DE", "FEHLGESCHLAGEN"}, {"en_US", "FAILED"}, {"es_ES", "FALLIDO"}, {"fr_FR", "ÉCHEC"},
    {"it_IT", "NON RIUSCITO"},   {"ja_JP", "失敗"},   {"ko_KR", "실패"},    {"pt_BR", "FALHA"},
    {"zh_Hans", "失败"},         {"zh_Hant", "失敗"},
};

// "OK" is the result opposite "FAILED", never the word on a confirmation
// button (확인, 确定): the word for success, or OK kept as it is.
const std::map<std::string, std::string> kOk = {
    {"de_DE", "OK"},     {"en_US", "OK"},     {"es_ES", "Correcto"}, {"fr_FR", "OK"},
    {"it_IT", "OK"},     {"ja_JP", "OK"},     {"ko_KR", "성공"},     {"pt_BR", "OK"},
    {"zh_Hans", "成功"}, {"zh_Hant", "成功"},
};

// Ids whose translation may equal the English text in some locales.
const std::set<std::string>& SameInSomeLocales() {
  // Outside en_US, a translation equal to its id is taken as untranslated. An id that may rightly
  // stay the same has to be listed here, or the catalogue test fails.
  static const std::set<std::string> ids = {"Could not read from input: ", "OK"};
  return ids;
}

class TfuncTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so what one test loads is still there for the
  // next.
  static void SetUpTestSuite() { Init(); }
};

// Case, the choice of "_" or "-" and an encoding suffix make no difference. An unknown region
// falls back to its language, as pt_PT does to pt_BR, while Chinese is split by region: CN and SG
// take zh_Hans, HK and TW take zh_Hant. In a list, a piece that names no language is passed over,
// so "C.UTF-8,it_IT" gives Italian. Where nothing matches, English is used.
TEST_F(TfuncTest, MatchesLocaleTextsToCatalogues) {
  const struct {
    const char* locale;
    const char* catalogue;
  } cases[] = {
      {"", "en_US"},
      {"C", "en_US"},
      {"POSIX", "en_US"},
      {"xx_YY", "en_US"},
      {"nl_NL", "en_US"},
      {"en_US", "en_US"},
      {"en_us", "en_US"},
      {"en-US", "en_US"},
      {"en", "en_US"},
      {"en_GB", "en_US"},
      {"de_DE", "de_DE"},
      {"de-de", "de_DE"},
      {"DE_de", "de_DE"},
      {"de", "de_DE"},
      {"de_AT", "de_DE"},
      {"de_DE.UTF-8", "de_DE"},
      {"pt_PT", "pt_BR"},
      {"pt", "pt_BR"},
      {"es_MX", "es_ES"},
      {"es-419", "es_ES"},
      {"fr_CA", "fr_FR"},
      {"it", "it_IT"},
      {"ko_KR", "ko_KR"},
      {"ja", "ja_JP"},
      {"ja_JP", "ja_JP"},
      {"ja_JA", "ja_JP"},
      {"zh_CN", "zh_Hans"},
      {"zh_SG", "zh_Hans"},
      {"zh-cn", "zh_Hans"},
      {"zh_Hans", "zh_Hans"},
      {"zh_Hans_CN", "zh_Hans"},
      {"zh_HK", "zh_Hant"},
      {"zh_TW", "zh_Hant"},
      {"zh_Hant_TW", "zh_Hant"},
      {"fr_FR,de_DE", "fr_FR"},
      {"C.UTF-8,it_IT", "it_IT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tfunc({c.locale})("FAILED", {}), kFailed.at(c.catalogue)) << '"' << c.locale << '"';
  }
}

// Falling back to English happens after the whole list has been tried: nl_NL has no catalogue, yet
// it does not end the search, and Italian wins over the later German.
TEST_F(TfuncTest, TakesTheFirstLocaleTextThatMeetsACatalogue) {
  EXPECT_EQ(Tfunc({})("FAILED", {}), "FAILED");
  EXPECT_EQ(Tfunc({"", "xx", "ko"})("FAILED", {}), "실패");
  EXPECT_EQ(Tfunc({"nl_NL", "it_IT", "de"})("FAILED", {}), "NON RIUSCITO");
}

// Neither a script nor a region is given, so both answers are accepted.
TEST_F(TfuncTest, BareChineseYieldsOneOfTheScripts) {
  const std::string failed = Tfunc({"zh"})("FAILED", {});
  EXPECT_TRUE(failed == "失败" || failed == "失敗") << failed;
}

TEST_F(TfuncTest, EnglishAndUnknownLocalesLoadNothing) {
  for (std::string_view locale : {"", "C", "POSIX", "xx_YY", "en_US"}) {
    // Taken anew for each locale, because the count includes loads made by other tests.
    const size_t before = TranslationStore().loads();
    (void)Tfunc({locale});
    EXPECT_EQ(TranslationStore().loads(), before) << '"' << locale << '"';
  }
  const size_t before = TranslationStore().loads();
  (void)Tfunc({"en_GB"});
  // en_GB reaches English by matching a language, not by its exact name, and that path loads the
  // catalogue even though it is already there.
  EXPECT_EQ(TranslationStore().loads(), before + 1) << "en_GB loads English again";
}

TEST_F(TfuncTest, FillsPlaceholdersAndKeepsMissingIdsUnchanged) {
  TranslateFunc de = Tfunc({"de_DE"});
  EXPECT_EQ(de("Please enter a number between 1 to {{.Count}}.", {{"Count", 4}}),
            "Geben Sie eine Zahl zwischen 1 und 4 ein.");
  // An id that is not in the catalogue comes back as it is, with its placeholder unfilled although
  // a value for Count was passed.
  EXPECT_EQ(de("Unknown {{.Count}}", {{"Count", 4}}), "Unknown {{.Count}}");
  EXPECT_EQ(de("Could not read from input: ", {}), "Could not read from input: ");
}

// No Tfunc call comes first: Init alone must leave SDKTranslate usable. Numbers and texts both
// serve as values.
TEST_F(TfuncTest, InitInstallsEnglish) {
  EXPECT_EQ(SDKTranslate("Remote server error. Status code: {{.StatusCode}}, error code: "
                         "{{.ErrorCode}}, message: {{.Message}}",
                         {{"StatusCode", 500}, {"ErrorCode", "E1"}, {"Message", "down"}}),
            "Remote server error. Status code: 500, error code: E1, message: down");
}

TEST(SupportedLocalesTest, KeysAreNormalisedFileNames) {
  const std::map<std::string, std::string> expected = {
      {"de-de", "i18n/resources/de_DE.all.json"},
      {"en-us", "i18n/resources/en_US.all.json"},
      {"es-es", "i18n/resources/es_ES.all.json"},
      {"fr-fr", "i18n/resources/fr_FR.all.json"},
      {"it-it", "i18n/resources/it_IT.all.json"},
      {"ja-jp", "i18n/resources/ja_JP.all.json"},
      {"ko-kr", "i18n/resources/ko_KR.all.json"},
      {"pt-br", "i18n/resources/pt_BR.all.json"},
      {"zh-hans", "i18n/resources/zh_Hans.all.json"},
      {"zh-hant", "i18n/resources/zh_Hant.all.json"},
  };
  EXPECT_EQ(supportedLocales(), expected);
  // Normalising changes case and separators and drops no part, so the step from zh-hans-cn to
  // zh-hans belongs to the lookup.
  EXPECT_EQ(normalizeLocale("zh_Hans_CN"), "zh-hans-cn");
}

TEST(LoadAssetTest, StopsWhenTheCatalogueCannotBeLoaded) {
  // Sound gzip around sound JSON, so loading gets past unpacking and parsing and fails because the
  // document is an object. The 8 below equals the length of the unpacked text.
  const std::string not_a_catalogue = base::Gzip("{\"id\":1}").value();
  const base::EmbeddedFile files[] = {
      {"i18n/resources/de_DE.all.json", not_a_catalogue, 8},
  };
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"i18n/resources/xx.all.json",
       "Could not load asset 'i18n/resources/xx.all.json': "
       "Asset i18n/resources/xx.all.json not found\n"},
      {"i18n/resources/de_DE.all.json",
       "Could not load translations 'i18n/resources/de_DE.all.json': not a catalogue of "
       "{\"id\", \"translation\"} texts: the document is not an array\n"},
  };
  for (const auto& c : cases) {
    // A new host for each case keeps the earlier message out of the error stream.
    testing_support::FakeHost streams;
    EXPECT_EQ(testing_support::ExitStatusOf(streams.host, [&] { loadAsset(files, c.path); }), 2)
        << "no stop for " << c.path;
    EXPECT_EQ(streams.err.text(), c.message);
    EXPECT_EQ(streams.out.text(), "");
  }
}

// The catalogues are data: every one must hold the same ids as English, in
// byte order, each translation with its id's placeholders and line ends.
TEST(CataloguesTest, HoldTheSameIdsWithMatchingTranslations) {
  auto entries = [](const std::string& path) {
    base::Result<std::string> bytes = resources::Asset(path);
    EXPECT_TRUE(bytes.ok()) << bytes.error().Text();
    return testing_support::ParseCatalogue(bytes.value());
  };
  // A multiset ignores order, which may differ between languages, but still notices a placeholder
  // that is repeated or dropped.
  auto placeholders = [](const std::string& text) {
    std::multiset<std::string> names;
    for (size_t open = text.find("{{"); open != std::string::npos;
         open = text.find("{{", open + 2)) {
      // The 2 takes in the closing braces: in "to {{.N}}." they open at 3 and close at 7, and 7 +
      // 2 - 3 gives the 6 characters of "{{.N}}".
      names.insert(text.substr(open, text.find("}}", open) + 2 - open));
    }
    return names;
  };

  const auto english = entries("i18n/resources/en_US.all.json");
  // Adding or removing an id means changing this number and every catalogue together.
  ASSERT_EQ(english.size(), 18u);
  for (size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(english[i].first, english[i].second);
    if (i > 0) {
      // Strictly less, so a duplicate id fails as well as a wrong order.
      EXPECT_LT(english[i - 1].first, english[i].first);
    }
  }
  // Ties the embedded files to the table: a new catalogue without a row in kFailed fails here
  // instead of going unchecked.
  ASSERT_EQ(resources::AssetNames().size(), kFailed.size());
  for (const auto& [locale, failed] : kFailed) {
    const auto catalogue = entries("i18n/resources/" + locale + ".all.json");
    // Must stop the test on a mismatch, as the loop uses the same index into the English entries.
    ASSERT_EQ(catalogue.size(), english.size()) << locale;
    for (size_t i = 0; i < catalogue.size(); ++i) {
      const auto& [id, translation] = catalogue[i];
      EXPECT_EQ(id, english[i].first) << locale;
      EXPECT_EQ(placeholders(translation), placeholders(id)) << locale << ": " << id;
      EXPECT_EQ(std::count(translation.begin(), translation.end(), '\n'),
                std::count(id.begin(), id.end(), '\n'))
          << locale << ": " << id;
      if (id == "Could not read from input: ") {
        // The list above merely permits this id to stay the same; here it is required to, in every
        // locale.
        EXPECT_EQ(translation, id) << locale;
      }
      if (id == "FAILED") {
        EXPECT_EQ(translation, failed) << locale;
      }
      if (id == "OK") {
        EXPECT_EQ(translation, kOk.at(locale)) << locale;
      }
      if (locale != "en_US" && !SameInSomeLocales().count(id)) {
        EXPECT_NE(translation, id) << locale << " leaves " << id << " untranslated";
      }
    }
  }
}

}  // namespace
}  // namespace sdk::i18n
