/*
 * Checks how a locale and its language are read from the environment. LC_ALL goes before
 * LC_MESSAGES and that before LANG; the first that is not empty decides alone.
 */
#include "plugin/i18n/detection/detection.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace plugin::i18n::detection {
namespace {

TEST(SystemLocaleDetector, ReadsTheFirstVariableSetAsText) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* locale;
    const char* language;
  };
  // The part from "." or "@" on is dropped and "_" becomes "-": "fr_FR@euro" gives "fr-FR",
  // language "fr". "C" and "POSIX" give empty results, and "C" in LC_ALL does not fall through to
  // LANG.
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de-DE", "de"},
      {"", "fr_FR@euro", "de_DE", "fr-FR", "fr"},
      {"ja_JP.eucJP", "fr_FR", "de_DE", "ja-JP", "ja"},
      {"", "", "zh_Hant_TW.UTF-8", "zh-Hant-TW", "zh"},
      {"", "", "pt", "pt", "pt"},
      {"C", "", "de_DE.UTF-8", "", ""},
      {"", "", "POSIX", "", ""},
      {"", "", "C.UTF-8", "", ""},
      {"", "", "", "", ""},
      // Not installed anywhere, and still read.
      {"", "", "xx_YY.UTF-8", "xx-YY", "xx"},
  };
  for (const Case& c : cases) {
    testing_support::FakeEnvironment env;
    (void)env.Set("LC_ALL", c.lc_all);
    (void)env.Set("LC_MESSAGES", c.lc_messages);
    (void)env.Set("LANG", c.lang);
    SystemLocaleDetector d(env);
    EXPECT_EQ(d.DetectLocale(), c.locale) << c.lc_all << "|" << c.lc_messages << "|" << c.lang;
    EXPECT_EQ(d.DetectLanguage(), c.language) << c.lang;
  }
}

}  // namespace
}  // namespace plugin::i18n::detection
