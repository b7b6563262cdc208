#pragma once

// A small text-template engine for help texts: "{{.}}", "{{.Name}}",
// "{{with .Name}}...{{end}}" and "{{range .Name}}...{{end}}" (also
// "{{range .}}"). Nothing else is understood.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace plugin::cli {

// What a template is rendered with: a text, a list or a record of named
// values.
class TemplateValue {
 public:
  TemplateValue() = default;
  TemplateValue(std::string text);  // NOLINT: texts convert implicitly
  TemplateValue(const char* text);  // NOLINT
  static TemplateValue List(std::vector<TemplateValue> items);
  static TemplateValue Record(std::vector<std::pair<std::string, TemplateValue>> fields);

  // "with" takes its body for a non-empty text, list or record.
  bool Truthy() const;
  // The named field of a record; null when there is none.
  const TemplateValue* Field(std::string_view name) const;

  bool is_text() const { return kind_ == Kind::kText; }
  bool is_list() const { return kind_ == Kind::kList; }
  const std::string& text() const { return text_; }
  const std::vector<TemplateValue>& items() const { return items_; }

 private:
  enum class Kind { kText, kList, kRecord };
  Kind kind_ = Kind::kText;
  std::string text_;
  std::vector<TemplateValue> items_;
  std::vector<std::pair<std::string, TemplateValue>> fields_;
};

// Renders `text` with `data` as the starting value of ".". Fails on an
// action it does not know, an unmatched "{{end}}" or a missing one, a field
// that the value does not have, or printing a value that is not a text.
base::Result<std::string> RenderTemplate(std::string_view text, const TemplateValue& data);

}  // namespace plugin::cli
