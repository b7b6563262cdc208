/*
 * Checks how a locale is chosen from the host's setting or the system's locale, how the catalogue
 * of that locale is loaded, and how T fills the texts. ChooseLocale and HostLocale give a
 * catalogue's name, initWithLocale turns a name into a translate function, and Init joins the two
 * steps. InitTranslation does the same from a host's files and environment and installs the result
 * for T. What T uses outlives a test, so the tests that call InitTranslation end by resetting it
 * with SetT and SetTShowsControls.
 */
#include "plugin/i18n/i18n.hpp"

#include <gtest/gtest.h>

#include "plugin/resources/resources.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/translation_store.hpp"
#include "support/colors.hpp"
#include "support/fake_host.hpp"
#include "support/translation.hpp"

namespace plugin::i18n {
namespace {

// Stands in for the system with one fixed locale, so that no result depends on the machine. The
// language is derived from that locale with LanguageOf, which keeps the two answers consistent.
class FixedDetector : public detection::Detector {
 public:
  explicit FixedDetector(std::string locale) : locale_(std::move(locale)) {}
  std::string DetectLocale() const override { return locale_; }
  std::string DetectLanguage() const override { return detection::LanguageOf(locale_); }

 private:
  std::string locale_;
};

// A host setting decides whatever the system says: a catalogue's exact name
// as it is, any other matched as the system's locale is.
TEST(ChooseLocale, TheHostSettingNamesACatalogueOrIsMatched) {
  for (std::string_view locale : kSupportedLocales) {
    // The detector says Korean, so a setting that was ignored would show up as ko_KR for the other
    // names.
    EXPECT_EQ(ChooseLocale(locale, FixedDetector("ko-KR")), locale);
  }
  struct Case {
    const char* host;
    const char* want;
  };
  // A name that matches no catalogue falls back to its language, and an unknown language to en_US.
  // For Chinese, TW and HK choose zh_Hant, while zh_MO and zh_Hant_TW get the language's default,
  // zh_Hans: the script in a longer tag does not count.
  const Case cases[] = {
      {"DE_DE", "de_DE"},        {"de_de", "de_DE"},       {"ZH_HANT", "zh_Hant"},
      {"ja_ja", "ja_JA"},        {"ja_JP", "ja_JA"},       {"ja-JP", "ja_JA"},
      {"ja", "ja_JA"},           {"en_GB", "en_US"},       {"de-DE", "de_DE"},
      {"de_AT", "de_DE"},        {"de_DE.UTF-8", "de_DE"}, {"pt_PT", "pt_BR"},
      {"fr-CA", "fr_FR"},        {"zh_CN", "zh_Hans"},     {"zh-cn", "zh_Hans"},
      {"zh_SG", "zh_Hans"},      {"zh_TW", "zh_Hant"},     {"zh-HK", "zh_Hant"},
      {"zh_MO", "zh_Hans"},      {"zh", "zh_Hans"},        {"zh-Hans", "zh_Hans"},
      {"zh_Hant_TW", "zh_Hans"}, {"xx_YY", "en_US"},       {"nl_NL", "en_US"},
      {"fil_PH", "en_US"},       {"C", "en_US"},           {"-", "en_US"},
      {"%s\n", "en_US"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLocale(c.host, FixedDetector("ko-KR")), c.want) << c.host;
    // HostLocale has no detector to ask, yet must agree with ChooseLocale on a setting that is not
    // empty.
    EXPECT_EQ(HostLocale(c.host), c.want) << c.host;
  }
}

// The standard tags of the host tool load the plugin's catalogue of their
// language instead of stopping the run.
TEST(Init, AHostSettingWithoutACatalogueOfItsNameLoadsTheMatchedOne) {
  struct Case {
    const char* host;
    const char* failed;
  };
  const Case cases[] = {
      {"ja_JP", "失敗"}, {"en_GB", "FAILED"}, {"de-DE", "FEHLGESCHLAGEN"},
      {"zh_CN", "失败"}, {"zh_TW", "失敗"},   {"xx_YY", "FAILED"},
  };
  for (const Case& c : cases) {
    testing_support::FakeHost streams;
    std::string failed;
    // A locale without a catalogue would stop the run with status 2, so Init is called under
    // ExitStatusOf, and 0 means that it returned a function.
    EXPECT_EQ(
        testing_support::ExitStatusOf(
            streams.host, [&] { failed = Init(c.host, FixedDetector("ko-KR"))("FAILED", {}); }),
        0)
        << c.host;
    EXPECT_EQ(failed, c.failed) << c.host;
    EXPECT_EQ(streams.err.text(), "") << c.host;
  }
}

TEST(ChooseLocale, FromTheSystemLocaleThenItsLanguage) {
  struct Case {
    const char* system;
    const char* want;
  };
  // The empty host setting leaves the choice to the detector. "pt-PT" has no catalogue of its own
  // and gets pt_BR through its language; an empty system locale ends at en_US.
  const Case cases[] = {
      {"de-DE", "de_DE"},     {"en-US", "en_US"},        {"ja-JP", "ja_JA"},
      {"pt-PT", "pt_BR"},     {"en-GB", "en_US"},        {"zh-CN", "zh_Hans"},
      {"zh-SG", "zh_Hans"},   {"zh-TW", "zh_Hant"},      {"zh-HK", "zh_Hant"},
      {"zh-MO", "zh_Hans"},   {"nl-NL", "en_US"},        {"zh-Hans", "zh_Hans"},
      {"ZH-hant", "zh_Hant"}, {"zh-Hant-TW", "zh_Hans"}, {"fil-PH", "en_US"},
      {"", "en_US"},          {"ko", "ko_KR"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseLocale("", FixedDetector(c.system)), c.want) << c.system;
}

TEST(LocaleHelpers, NormaliseOnlyTheFirstHyphen) {
  // The result is lower case with the second hyphen kept, so "zh-Hant-TW" equals no catalogue's
  // name and supportedLocale answers with an empty string.
  EXPECT_EQ(normailizeLocale("zh-Hant-TW"), "zh_hant-tw");
  EXPECT_EQ(supportedLocale("zh-Hant-TW"), "");
  // The language must match as a whole, though in either case: "deu" is not taken for "de", but
  // "ZH" finds zh_Hans.
  EXPECT_EQ(defaultLocaleForLang("deu"), "");
  EXPECT_EQ(defaultLocaleForLang("ZH"), "zh_Hans");
  EXPECT_EQ(defaultLocaleForLang(""), "");
  EXPECT_EQ(CatalogueAssetName("de_DE"), "plugin/i18n/resources/de_DE.all.json");
}

// With no function set, the id itself serves as the template. This relies on earlier tests having
// left none behind.
TEST(T, FillsTheEnglishIdUntilACatalogueIsSet) {
  EXPECT_EQ(T("Instance {{.InstanceID}} started.", {{"InstanceID", "i1"}}), "Instance i1 started.");
  EXPECT_EQ(T("FAILED"), "FAILED");
}

// Values name what the service and the user sent: when the host's standard
// output is a terminal their control characters are shown, also inside a
// value's own colour; elsewhere they stay as they came.
TEST(T, OnATerminalValuesShowTheirControlCharacters) {
  testing_support::ScopedColors colours(true);
  // The colours must be on before this call, since the name carries its colour sequences from here
  // on. The ESC and BEL inside it play the part of received data.
  const std::string name = sdk::skyrel::terminal::EntityNameColor("db\x1b]0;t\x07");
  const struct {
    bool terminal;
    std::string want;
  } cases[] = {
      {true,
       "Instance \x1b[36;1mdb\\u001b]0;t\\u0007\x1b[0m already exists, created on \\u000d2026."},
      {false, "Instance " + name + " already exists, created on \r2026."},
  };
  for (const auto& c : cases) {
    testing_support::FakeHost fake;
    fake.host.stdout_is_terminal = c.terminal;
    InitTranslation(fake.host);
    EXPECT_EQ(T("Instance {{.InstanceName}} already exists, created on {{.CreationDate}}.",
                {{"InstanceName", name}, {"CreationDate", "\r2026"}}),
              c.want)
        << c.terminal;
  }
  SetT(nullptr);
  SetTShowsControls(false);
}

// The locale comes from the host's own configuration file, else from its
// environment; the machine's are not looked at.
TEST(InitTranslation, ChoosesTheLocaleOfTheHostsFilesAndEnvironment) {
  const struct {
    const char* host_file;  // the host's config.json, or none
    const char* lang;
    // The first row has both sources and the file wins over LANG; the second has LANG alone; the
    // third has a file without a locale and an empty LANG, which leaves English.
    const char* want;
  } cases[] = {
      {R"({"Locale": "de_DE"})", "fr_FR.UTF-8", "FEHLGESCHLAGEN"},
      {nullptr, "fr_FR.UTF-8", "ÉCHEC"},
      {"{}", "", "FAILED"},
  };
  for (const auto& c : cases) {
    testing_support::FakeHost fake;
    (void)fake.env.Set("VELTOCLOUD_CONFIG_HOME", "/cfg");
    (void)fake.env.Set("LANG", c.lang);
    // The file has to be in place before InitTranslation reads the configuration.
    if (c.host_file) fake.files.PutFile("/cfg/config.json", c.host_file);
    InitTranslation(fake.host);
    EXPECT_EQ(T("FAILED"), c.want) << (c.host_file ? c.host_file : "no file") << " " << c.lang;
  }
  SetT(nullptr);
  SetTShowsControls(false);
}

TEST(InitWithLocale, EveryCatalogueLoads) {
  // A name added to kSupportedLocales without a catalogue that loads is caught here.
  for (std::string_view locale : kSupportedLocales) {
    sdk::i18n::TranslateFunc f = initWithLocale(locale);
    EXPECT_FALSE(f("FAILED", {}).empty()) << locale;
  }
  EXPECT_EQ(initWithLocale("de_DE")("FAILED", {}), "FEHLGESCHLAGEN");
  EXPECT_EQ(initWithLocale("ja_JA")("FAILED", {}), "失敗");
  EXPECT_EQ(initWithLocale("en_US")("FAILED", {}), "FAILED");
}

// English is never loaded: its function must give what its catalogue would.
TEST(InitWithLocale, EnglishTranslatesAsItsCatalogueWithoutLoadingIt) {
  // The store counts its loads, so an unchanged count after initWithLocale shows that English took
  // none.
  const size_t loads = sdk::i18n::TranslationStore().loads();
  const sdk::i18n::TranslateFunc english = initWithLocale("en_US");
  EXPECT_EQ(sdk::i18n::TranslationStore().loads(), loads);

  const std::string name = CatalogueAssetName("en_US");
  const base::Result<std::string> bytes = resources::Asset(name);
  ASSERT_TRUE(bytes.ok()) << bytes.error().Text();
  // The English catalogue is loaded by hand into a bundle of its own, as the reference for the
  // function that skips loading.
  sdk::i18n::Bundle loaded;
  ASSERT_FALSE(loaded.LoadTranslation(name, bytes.value()));
  const base::TemplateValues values = {
      {"InstanceID", "i1"}, {"AccountName", "acme"}, {"Username", "me"}, {"Name", ""}};
  // These ids cover what the catalogue may not: an unknown id with a placeholder, a template whose
  // value is empty, the empty id and a plain word.
  std::vector<std::string> ids = {"No such {{.Thing}}", "{{.Name}}", "", "FAILED"};
  for (const auto& [id, translation] : sdk::i18n::ParseCatalogue(bytes.value()).value()) {
    ids.push_back(id);
  }
  for (const std::string& id : ids) {
    EXPECT_EQ(english(id, values), loaded.Translate("en-us", id, values)) << id;
  }
  // InstanceAction is not among the values, so its place is filled with "<no value>" while
  // InstanceID is still replaced.
  EXPECT_EQ(english("Action {{.InstanceAction}} complete for instance {{.InstanceID}}.", values),
            "Action <no value> complete for instance i1.");
}

TEST(InitWithLocale, MissingIdsAndValues) {
  testing_support::ScopedLocale german("de_DE");
  // An id that the catalogue lacks comes back unfilled, even though a value for Thing is given.
  EXPECT_EQ(T("No such {{.Thing}}", {{"Thing", "x"}}), "No such {{.Thing}}");
  EXPECT_EQ(T("Not logged in. Use '{{.Command}}' to log in.", {{"Command", "vc login"}}),
            "Nicht angemeldet. Melden Sie sich mit 'vc login' an.");
  EXPECT_EQ(T("Not logged in. Use '{{.Command}}' to log in."),
            "Nicht angemeldet. Melden Sie sich mit '<no value>' an.");
}

TEST(InitWithLocale, ALocaleWithoutCatalogueStops) {
  // initWithLocale does no matching: "de_de" finds de_DE through ChooseLocale, but here the name
  // must be exact, or the run ends with status 2.
  for (const char* locale : {"ja_JP", "de-DE", "de_de", "xx"}) {
    testing_support::FakeHost streams;
    EXPECT_EQ(testing_support::ExitStatusOf(streams.host, [&] { initWithLocale(locale); }), 2)
        << locale;
    EXPECT_EQ(streams.err.text(),
              "Asset plugin/i18n/resources/" + std::string(locale) + ".all.json not found\n");
  }
}

}  // namespace
}  // namespace plugin::i18n
