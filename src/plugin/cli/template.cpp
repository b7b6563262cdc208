/*
 * Renders templates in two passes: the text is parsed into a tree of nodes, then the tree is
 * walked with a current value, the dot, while text is appended to one output string. "with" and
 * "range" nodes own the nodes up to their "{{end}}" and run them with a new dot. An error in
 * either pass stops the work and reaches the caller in place of any partial output.
 */
#include "plugin/cli/template.hpp"

#include "base/strings.hpp"

namespace plugin::cli {
namespace {

// One piece of a parsed template.
struct Node {
  enum class Kind { kText, kPrint, kWith, kRange };
  Kind kind = Kind::kText;
  std::string text;  // the literal text, or the field path (empty for ".")
  std::vector<Node> body;
};

// Recursive descent over one shared `rest`: a nested call consumes the text through its own
// "{{end}}", and the caller goes on right behind it.
struct Parser {
  std::string_view rest;

  // Parses until the end of the text, or until "{{end}}" when `nested`.
  base::Error Parse(std::vector<Node>& out, bool nested) {
    while (!rest.empty()) {
      const size_t open = rest.find("{{");
      if (open != 0) {
        out.push_back({Node::Kind::kText, std::string(rest.substr(0, open)), {}});
        if (open == std::string_view::npos) {
          rest = {};
          break;
        }
        rest.remove_prefix(open);
      }
      // `rest` starts with "{{" here, so a "}}" is found at 2 or later and `close - 2` cannot
      // wrap.
      const size_t close = rest.find("}}");
      if (close == std::string_view::npos) return base::Error::New("unclosed action");
      const std::string_view action = base::TrimSpace(rest.substr(2, close - 2));
      rest.remove_prefix(close + 2);
      if (action == "end") {
        if (!nested) return base::Error::New("unexpected {{end}}");
        return {};
      }
      Node node;
      std::string_view path = action;
      if (action.starts_with("with ")) {
        node.kind = Node::Kind::kWith;
        path = base::TrimSpace(action.substr(5));
      } else if (action.starts_with("range ")) {
        node.kind = Node::Kind::kRange;
        path = base::TrimSpace(action.substr(6));
      } else {
        node.kind = Node::Kind::kPrint;
      }
      if (!path.starts_with('.')) {
        return base::Error::New("unknown action {{" + std::string(action) + "}}");
      }
      // Only the leading dot is cut off: "." leaves an empty path, and ".A.B" looks for a single
      // field named "A.B", not for B within A.
      node.text = std::string(path.substr(1));
      if (node.kind != Node::Kind::kPrint) {
        if (base::Error e = Parse(node.body, true)) return e;
      }
      out.push_back(std::move(node));
    }
    // Reached only when the text has run out, which inside a "with" or "range" means that its end
    // was not found.
    if (nested) return base::Error::New("missing {{end}}");
    return {};
  }
};

base::Result<const TemplateValue*> Resolve(const TemplateValue& dot, const std::string& path) {
  if (path.empty()) return &dot;
  const TemplateValue* field = dot.Field(path);
  if (field == nullptr) return base::Error::New("can't evaluate field " + path);
  return field;
}

// The dot is replaced, not stacked, so a body cannot reach the fields of the value around it. With
// A holding "1" and "2", "{{range .A}}x{{.}}{{end}}" gives "x1x2".
base::Error Execute(const std::vector<Node>& nodes, const TemplateValue& dot, std::string& out) {
  for (const Node& node : nodes) {
    if (node.kind == Node::Kind::kText) {
      out += node.text;
      continue;
    }
    base::Result<const TemplateValue*> value = Resolve(dot, node.text);
    // A field that does not exist is an error even for "with"; to have a body skipped, the record
    // must hold the field with an empty text or list.
    if (!value.ok()) return value.error();
    const TemplateValue& v = *value.value();
    switch (node.kind) {
      case Node::Kind::kPrint:
        if (!v.is_text()) return base::Error::New("can't print ." + node.text);
        out += v.text();
        break;
      case Node::Kind::kWith:
        if (v.Truthy()) {
          if (base::Error e = Execute(node.body, v, out)) return e;
        }
        break;
      case Node::Kind::kRange:
        if (!v.is_list()) return base::Error::New("range can't iterate over ." + node.text);
        for (const TemplateValue& item : v.items()) {
          if (base::Error e = Execute(node.body, item, out)) return e;
        }
        break;
      case Node::Kind::kText:
        break;
    }
  }
  return {};
}

}  // namespace

TemplateValue::TemplateValue(std::string text) : text_(std::move(text)) {}
TemplateValue::TemplateValue(const char* text) : text_(text) {}

TemplateValue TemplateValue::List(std::vector<TemplateValue> items) {
  TemplateValue v;
  v.kind_ = Kind::kList;
  v.items_ = std::move(items);
  return v;
}

TemplateValue TemplateValue::Record(std::vector<std::pair<std::string, TemplateValue>> fields) {
  TemplateValue v;
  v.kind_ = Kind::kRecord;
  v.fields_ = std::move(fields);
  return v;
}

bool TemplateValue::Truthy() const {
  switch (kind_) {
    case Kind::kText:
      return !text_.empty();
    case Kind::kList:
      return !items_.empty();
    case Kind::kRecord:
      // A record counts as true even without fields.
      return true;
  }
  return false;
}

// Texts and lists have no fields, so looking one up in them gives null too. Of duplicate names the
// first wins, and the pointer is good only as long as this value is neither changed nor destroyed.
const TemplateValue* TemplateValue::Field(std::string_view name) const {
  for (const auto& [key, value] : fields_) {
    if (key == name) return &value;
  }
  return nullptr;
}

base::Result<std::string> RenderTemplate(std::string_view text, const TemplateValue& data) {
  Parser parser{text};
  std::vector<Node> nodes;
  if (base::Error e = parser.Parse(nodes, false)) return e;
  std::string out;
  if (base::Error e = Execute(nodes, data, out)) return e;
  return out;
}

}  // namespace plugin::cli
