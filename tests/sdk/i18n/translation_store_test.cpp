/*
 * Checks the store that holds translations: how a locale text is cut into language tags, how a
 * catalogue is filed under the tag in its file name, and how a text is then looked up and filled.
 * LoadTranslation gives back an error that is false on success. Translate takes a finished tag
 * such as de-de, while Tfunc takes a locale text such as de_DE.UTF-8 and finds the tag itself.
 */
#include "sdk/i18n/translation_store.hpp"

#include <gtest/gtest.h>

namespace sdk::i18n {
namespace {

// Tags come out in lower case with hyphens, and whatever follows a dot is dropped. Just the
// language has to be known: ja_JA stays as ja-ja, but xx_YY gives nothing. Around a comma or
// semicolon blanks are trimmed.
TEST(ParseLanguageTagsTest, KeepsPiecesOfKnownLanguages) {
  const struct {
    const char* text;
    std::vector<std::string> tags;
  } cases[] = {
      {"de_DE", {"de-de"}},
      {"DE_de", {"de-de"}},
      {"de_DE.UTF-8", {"de-de"}},
      {"zh_Hans_CN", {"zh-hans-cn"}},
      {"es-419", {"es-419"}},
      {"fr_FR,de_DE", {"fr-fr", "de-de"}},
      {" fr ; de ", {"fr", "de"}},
      {"ja_JA", {"ja-ja"}},
      {"fil_PH", {"fil-ph"}},
      // Without separators the text is taken whole, blanks included.
      {" de", {}},
      {"", {}},
      {"C", {}},
      {"POSIX", {}},
      {"xx_YY", {}},
      {"C.UTF-8", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLanguageTags(c.text), c.tags) << c.text;
}

class BundleTest : public ::testing::Test {
 protected:
  Bundle store_;
};

// The folder and the part after the first dot play no role in the tag, and an unknown key such as
// "modified" does not spoil an entry.
TEST_F(BundleTest, FilesEntriesUnderTheTagOfTheFileName) {
  ASSERT_FALSE(store_.LoadTranslation("plugin/i18n/resources/de_DE.all.json",
                                      R"([{"id":"OK","translation":"Gut","modified":false}])"));
  EXPECT_TRUE(store_.HasTag("de-de"));
  EXPECT_EQ(store_.Translate("de-de", "OK", {}), "Gut");
  EXPECT_EQ(store_.loads(), 1u);
}

// Both files belong to fr-fr and are merged id by id. An empty translation never wipes out an
// existing one, so b stays "deux", yet an empty one can be filled later, as c is.
TEST_F(BundleTest, LaterEntriesReplaceEarlierOnesUnlessEmpty) {
  ASSERT_FALSE(store_.LoadTranslation(
      "fr_FR.all.json",
      R"([{"id":"a","translation":"un"},{"id":"b","translation":"deux"},{"id":"c","translation":""}])"));
  ASSERT_FALSE(store_.LoadTranslation(
      "fr_FR.plugin.json",
      R"([{"id":"a","translation":"UN"},{"id":"b","translation":""},{"id":"c","translation":"trois"}])"));
  EXPECT_EQ(store_.Translate("fr-fr", "a", {}), "UN");
  EXPECT_EQ(store_.Translate("fr-fr", "b", {}), "deux");
  EXPECT_EQ(store_.Translate("fr-fr", "c", {}), "trois");
}

TEST_F(BundleTest, RejectsNamesWithoutOneTagAndBytesThatAreNoCatalogue) {
  const struct {
    const char* name;
    const char* bytes;
    const char* error;
  } cases[] = {
      {"xx_YY.all.json", "[]", "no language tag in the file name \"xx_YY.all.json\""},
      {"de_DE,fr_FR.all.json", "[]",
       "more than one language tag in the file name \"de_DE,fr_FR.all.json\""},
      {"de_DE.all.json", "{", "unexpected end of JSON input"},
      {"de_DE.all.json", R"({"id":"a"})",
       "not a catalogue of {\"id\", \"translation\"} texts: the document is not an array"},
      {"de_DE.all.json", R"([{"id":"a","translation":"b"},{"id":"c","translation":{"one":"x"}}])",
       "not a catalogue of {\"id\", \"translation\"} texts: entry 2"},
      {"de_DE.all.json", R"([{"translation":"b"}])",
       "not a catalogue of {\"id\", \"translation\"} texts: entry 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store_.LoadTranslation(c.name, c.bytes).Text(), c.error) << c.name << " " << c.bytes;
  }
  // One of the refused catalogues has a good first entry and fails at entry 2. Nothing of it may
  // remain, so a load takes effect whole or not at all.
  EXPECT_FALSE(store_.HasTag("de-de"));
}

TEST_F(BundleTest, FunctionNeedsEntriesAndFindsLaterLoads) {
  EXPECT_EQ(store_.Tfunc("de_DE").error().Text(),
            "no translations loaded for the locale \"de_DE\"");
  ASSERT_FALSE(store_.LoadTranslation("de_DE.all.json", "[]"));
  // Loading an empty array succeeds, but a tag without entries is still no ground for a function.
  EXPECT_FALSE(store_.Tfunc("de_DE").ok()) << "an empty catalogue holds no entries";

  ASSERT_FALSE(store_.LoadTranslation("de_DE.all.json", R"([{"id":"a","translation":"A"}])"));
  base::Result<TranslateFunc> f = store_.Tfunc("de_DE.UTF-8");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.value()("b", {}), "b");
  // Loaded after the function was made: it looks texts up when called, so b, which came back as
  // its id a moment ago, is now translated.
  ASSERT_FALSE(store_.LoadTranslation("de_DE.plugin.json", R"([{"id":"b","translation":"B"}])"));
  EXPECT_EQ(f.value()("a", {}), "A");
  EXPECT_EQ(f.value()("b", {}), "B");
}

// fr_FR is a known language with nothing loaded, so the search moves on to it_IT.
TEST_F(BundleTest, FunctionTakesTheFirstTagThatHoldsEntries) {
  ASSERT_FALSE(
      store_.LoadTranslation("it_IT.all.json", R"([{"id":"a","translation":"italiano"}])"));
  base::Result<TranslateFunc> f = store_.Tfunc("fr_FR,it_IT");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.value()("a", {}), "italiano");
}

// An empty translation gives the id, and so does one that turns out blank once filled; in that
// case the id keeps its placeholder. A value that was not passed shows as "<no value>". Single
// braces are plain text, and values are inserted without HTML escaping.
TEST_F(BundleTest, TranslationRules) {
  ASSERT_FALSE(store_.LoadTranslation("en_US.all.json", R"([
    {"id":"Count {{.N}}","translation":"{{.N}} items"},
    {"id":"Plain","translation":"Plain text {not a template}"},
    {"id":"Empty","translation":""},
    {"id":"Blank {{.X}}","translation":"{{.X}}"},
    {"id":"Raw <&>","translation":"<b>{{.V}}</b>"}
  ])"));
  const struct {
    const char* id;
    base::TemplateValues values;
    const char* want;
  } cases[] = {
      {"Count {{.N}}", {{"N", 3}}, "3 items"},
      {"Count {{.N}}", {}, "<no value> items"},
      {"Plain", {{"N", 3}}, "Plain text {not a template}"},
      {"Empty", {}, "Empty"},
      {"Blank {{.X}}", {{"X", ""}}, "Blank {{.X}}"},
      {"Raw <&>", {{"V", "a&b"}}, "<b>a&b</b>"},
      {"Missing {{.N}}", {{"N", 3}}, "Missing {{.N}}"},
  };
  for (const auto& c : cases) EXPECT_EQ(store_.Translate("en-us", c.id, c.values), c.want) << c.id;
  // Falling back to another language is left to the caller; the store answers with the unfilled
  // id.
  EXPECT_EQ(store_.Translate("de-de", "Count {{.N}}", {{"N", 3}}), "Count {{.N}}")
      << "no other tag is consulted";
}

}  // namespace
}  // namespace sdk::i18n
