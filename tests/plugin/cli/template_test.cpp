/*
 * Renders small templates against one record and compares the text, then checks that malformed or
 * mismatched templates give an error. CommandValue supplies the record, whose empty and filled
 * fields exercise both outcomes of "with".
 */
#include "plugin/cli/template.hpp"

#include <gtest/gtest.h>

namespace plugin::cli {
namespace {

TemplateValue CommandValue() {
  return TemplateValue::Record({
      {"Name", "image"},
      {"Aliases", TemplateValue::List({})},
      {"Flags", TemplateValue::List({"--json", "--long"})},
      {"Empty", ""},
  });
}

TEST(RenderTemplate, FillsFieldsWithAndRange) {
  struct Case {
    const char* text;
    const char* want;
  };
  // "with" skips its body for an empty list or text; otherwise the value becomes the dot inside
  // it.
  const Case cases[] = {
      {"plain", "plain"},
      {"{{.Name}} - {{ .Name }}", "image - image"},
      {"{{with .Aliases}}[{{range .}}, {{.}}{{end}}]{{end}}.", "."},
      {"{{with .Flags}}OPTIONS:\n{{range .}}   {{.}}\n{{end}}{{end}}end",
       "OPTIONS:\n   --json\n   --long\nend"},
      {"{{with .Empty}}never{{end}}", ""},
      {"{{with .Name}}{{.}}{{end}}", "image"},
  };
  for (const Case& c : cases) {
    base::Result<std::string> out = RenderTemplate(c.text, CommandValue());
    ASSERT_TRUE(out.ok()) << c.text << ": " << out.error().Text();
    EXPECT_EQ(out.value(), c.want) << c.text;
  }
}

TEST(RenderTemplate, ReportsWhatItCannotRender) {
  // In order: an unknown field, a list printed as text, a range over text, a stray end, an
  // unclosed block, an unsupported keyword and unclosed braces.
  for (const char* text : {"{{.Missing}}", "{{.Flags}}", "{{range .Name}}{{end}}", "{{end}}",
                           "{{with .Name}}open", "{{if .Name}}{{end}}", "{{.Name"}) {
    EXPECT_FALSE(RenderTemplate(text, CommandValue()).ok()) << text;
  }
}

}  // namespace
}  // namespace plugin::cli
