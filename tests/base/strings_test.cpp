/*
 * Pins the edge cases of the text helpers, chiefly what they do with empty input and bytes outside
 * ASCII.
 */
#include "base/strings.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(StringsTest, FieldsSplitsOnAnyWhiteSpace) {
  // The bytes e3 80 80 are U+3000, a wide space. The literal is split after them because the
  // following e would otherwise be read as part of the hex escape.
  EXPECT_EQ(Fields("  a b\t\tc\n d\xe3\x80\x80"
                   "e "),
            (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_TRUE(Fields(" \t\n").empty());
  EXPECT_TRUE(Fields("").empty());
}

TEST(StringsTest, SplitJoinReplace) {
  // Unlike Fields, Split keeps the empty piece between neighbouring separators.
  EXPECT_EQ(Split("a.b..c", "."), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Split("", "."), (std::vector<std::string>{""}));
  EXPECT_EQ(Join({"a", "b"}, ", "), "a, b");
  EXPECT_EQ(ReplaceAll("${X} and ${X}", "${X}", "y"), "y and y");
  EXPECT_EQ(TrimSpace("\t a b \n"), "a b");
  EXPECT_EQ(ToLowerAscii("De_DE"), "de_de");
  EXPECT_TRUE(EqualFoldAscii("HTTPTimeout", "httptimeout"));
}

TEST(StringsTest, ValidUtf8) {
  EXPECT_EQ(ToValidUtf8("ok \xc3\xa9"), "ok \xc3\xa9");
  EXPECT_EQ(ToValidUtf8("\x80"), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace base
