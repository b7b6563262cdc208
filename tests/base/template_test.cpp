/*
 * Checks that FillTemplate replaces plain {{.Name}} placeholders, with or without inner spaces,
 * and copies other text through, including unclosed braces and other template actions.
 */
#include "base/template.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(FillTemplateTest, Placeholders) {
  struct Case {
    const char* text;
    TemplateValues values;
    const char* want;
  };
  // An absent key is written as <no value> and raises no error. Values go in unescaped, as the
  // last row shows.
  const Case cases[] = {
      {"Hello {{.Name}}!", {{"Name", "Ann"}}, "Hello Ann!"},
      {"{{.A}}{{ .B }}", {{"A", 1}, {"B", int64_t{-2}}}, "1-2"},
      {"count {{.Count}}", {{"Count", 3}}, "count 3"},
      {"no braces %s", {}, "no braces %s"},
      {"missing {{.Gone}}", {}, "missing <no value>"},
      {"not closed {{.A", {{"A", 1}}, "not closed {{.A"},
      {"other {{if .A}}x{{end}}", {{"A", 1}}, "other {{if .A}}x{{end}}"},
      {"raw {{.A}}", {{"A", "<&>%s"}}, "raw <&>%s"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillTemplate(c.text, c.values), c.want) << c.text;
}

}  // namespace
}  // namespace base
