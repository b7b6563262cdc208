#include "base/format.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(FormatTest, Verbs) {
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {Format("%s and %s", {"a", std::string("b")}), "a and b"},
      {Format("%d/%d", {42, int64_t{-7}}), "42/-7"},
      {Format("%v %v %v", {"x", 3, true}), "x 3 true"},
      {Format("%v", {1.5}), "1.5"},
      {Format("%v", {1000000.0}), "1e+06"},
      {Format("%v", {123456.0}), "123456"},
      {Format("%v", {0.0001}), "0.0001"},
      {Format("%v", {0.00001}), "1e-05"},
      {Format("%q", {"a\"b\n\x01"}), R"("a\"b\n\x01")"},
      {Format("%q", {"caf\xc3\xa9"}), "\"caf\xc3\xa9\""},
      {Format("%T %T %T %T", {"s", 1, 2.0, false}), "string int float64 bool"},
      {Format("%x %X %x", {255, 255, "hi"}), "ff FF 6869"},
      {Format("%.0f %.2f", {2.5, 3.14159}), "2 3.14"},
      {Format("[%-15s]", {"abc"}), "[abc            ]"},
      {Format("[%5s]", {"abc"}), "[  abc]"},
      {Format("[%-6s]", {"\xc3\xa9t\xc3\xa9"}), "[\xc3\xa9t\xc3\xa9   ]"},
      {Format("100%%", {}), "100%"},
      {Format("%.3G", {1234.0}), "1.23E+03"},
      {Format("%.3G", {123.0}), "123"},
      {Format("%.3G", {1.5}), "1.5"},
      {Format("%.3G", {0.0}), "0"},
      {Format("%.3G", {1e6}), "1E+06"},
      {Format("%.3G", {0.000012345}), "1.23E-05"},
      {Format("%+v", {FormatArg::Custom("{1 2}", "{A:1 B:2}", "*models.X")}), "{A:1 B:2}"},
      {Format("%v", {FormatArg::Custom("{1 2}", "{A:1 B:2}", "*models.X")}), "{1 2}"},
      {Format("%T", {FormatArg::Custom("", "", "*models.X")}), "*models.X"},
      {Format("%s", {Error::New("boom")}), "boom"},
      {Format("%v", {Error()}), "<nil>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FormatTest, MismatchesMissingAndExtra) {
  EXPECT_EQ(Format("%d", {"x"}), "%!d(string=x)");
  EXPECT_EQ(Format("%s", {5}), "%!s(int=5)");
  EXPECT_EQ(Format("%s %s", {"a"}), "a %!s(MISSING)");
  EXPECT_EQ(Format("%s", {"a", 2}), "a%!(EXTRA int=2)");
  EXPECT_EQ(Format("50%", {}), "50%!(NOVERB)");
}

TEST(FormatTest, TextWithoutVerbsUnchanged) {
  EXPECT_EQ(Format("no verbs here", {}), "no verbs here");
}

}  // namespace
}  // namespace base
