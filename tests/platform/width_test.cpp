#include "platform/width.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace platform {
namespace {

TEST(DisplayWidthTest, ColumnsByCharacterClass) {
  struct Case {
    const char* text;
    int width;
    int east_asian_width;
  } cases[] = {
      {"", 0, 0},
      {"abc %%", 6, 6},
      {"\t\n\x1b\x7f", 0, 0},                      // controls
      {"\xc2\x85", 0, 0},                          // C1 control U+0085
      {"e\xcc\x81", 1, 1},                         // e and a combining acute accent
      {"\xc3\xa9", 1, 2},                          // precomposed é, of ambiguous width
      {"\xe2\x83\x9d", 0, 0},                      // enclosing mark U+20DD
      {"\xe6\x97\xa5\xe6\x9c\xac", 4, 4},          // 日本
      {"\xed\x95\x9c", 2, 2},                      // Hangul syllable
      {"\xef\xbc\xa1", 2, 2},                      // full-width A
      {"\xef\xbd\xb1", 1, 1},                      // half-width katakana
      {"\xf0\x9f\x98\x80", 2, 2},                  // emoji U+1F600
      {"\xe2\x8c\x9a", 2, 2},                      // watch U+231A, emoji presentation
      {"\xcd\xb8", 0, 0},                          // unassigned U+0378
      {"\xf0\xaf\xbf\xb0", 0, 0},                  // unassigned U+2FFF0 in an ideograph plane
      {"\xee\x80\x80", 1, 2},                      // private use U+E000
      {"\xf3\xb0\x80\x80", 1, 2},                  // private use U+F0000
      {"\xc2\xb1\xce\xb1", 2, 4},                  // ambiguous ± and α
      {"\xe2\x80\x8b\xe2\x80\x8d", 0, 0},          // zero-width space and joiner
      {"\xc2\xad", 1, 2},                          // soft hyphen, shown by terminals
      {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", 2, 2},  // flag: two regional indicators
      {"\xff\x61\xe6\x97", 4, 7},                  // each invalid byte is an ambiguous U+FFFD
      {"\xe3\x80\x80", 2, 2},                      // ideographic space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayWidth(c.text, false), c.width) << c.text;
    EXPECT_EQ(DisplayWidth(c.text, true), c.east_asian_width) << c.text;
  }
}

TEST(DisplayWidthTest, EastAsianLegacyCharacterSets) {
  struct Case {
    const char* locale;
    bool east_asian;
  } cases[] = {
      {"ja_JP.SJIS", true},
      {"ja_JP.Shift_JIS", true},
      {"ja_JP.eucJP", true},
      {"ja_JP.ujis", true},
      {"zh_CN.GBK", true},
      {"zh_CN.gb2312", true},
      {"ko_KR.EUC-KR", true},
      {"ko_KR.euckr@x", true},
      {"zh_TW.Big5", true},
      {"ja_JP.UTF-8", false},
      {"zh_CN.GB18030", false},
      {"zh_HK.Big5-HKSCS", false},
      {"ja_JP", false},
      {"C", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsEastAsianLegacyLocale(c.locale), c.east_asian) << c.locale;
}

TEST(DisplayWidthTest, ConsoleCharacterSetFromTheEnvironment) {
  testing_support::FakeEnvironment env;
  EXPECT_FALSE(EastAsianConsole(env));
  (void)env.Set("LANG", "ja_JP.SJIS");
  EXPECT_TRUE(EastAsianConsole(env));
  (void)env.Set("LC_CTYPE", "ja_JP.UTF-8");
  EXPECT_FALSE(EastAsianConsole(env));
  (void)env.Set("LC_ALL", "zh_TW.Big5");
  EXPECT_TRUE(EastAsianConsole(env));
}

}  // namespace
}  // namespace platform
