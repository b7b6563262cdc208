/*
 * Reads JSON values into numbers, dates and open values, and words the error when a value does not
 * fit. Each reader returns an empty error on success and writes its target after its checks have
 * passed, so a failed read leaves the target as it was. Null counts as success and changes
 * nothing, except for open values, which store it.
 */
#include "models/codec.hpp"

namespace models {
namespace {

// Only a number brings its own text along, so 1.5 gives "number 1.5".
std::string KindWord(const base::json::Value& v) {
  switch (v.kind()) {
    case base::json::Value::Kind::kNull:
      return "null";
    case base::json::Value::Kind::kBool:
      return "bool";
    case base::json::Value::Kind::kNumber:
      return "number " + v.text();
    case base::json::Value::Kind::kString:
      return "string";
    case base::json::Value::Kind::kArray:
      return "array";
    case base::json::Value::Kind::kObject:
      return "object";
  }
  return "value";
}

// Numbers of an open value read as 64-bit floats.
base::Error NumbersAsFloat(base::json::Value& v, const ReadContext& c) {
  // Converts in place and passes the context down unchanged, so a failure deep inside an array or
  // object is reported under the path held on entry.
  if (v.is_number()) {
    const std::optional<double> d = v.AsDouble();
    if (!d) return c.Mismatch(v, "float64");
    v = base::json::Value::Number(*d);
  }
  // Scalars reach both loops too, which relies on items() and members() being empty for them.
  for (base::json::Value& item : v.items()) {
    if (base::Error e = NumbersAsFloat(item, c)) return e;
  }
  for (auto& member : v.members()) {
    if (base::Error e = NumbersAsFloat(member.second, c)) return e;
  }
  return {};
}

}  // namespace

// With record "Plan", path "metadata", a number whose text is 1e999 and type float64, this gives
// "json: cannot unmarshal number 1e999 into Go struct field Plan.metadata of type float64". With
// an empty path the record is left out.
base::Error ReadContext::Mismatch(const base::json::Value& v, std::string_view type) const {
  std::string text = "json: cannot unmarshal " + KindWord(v);
  if (path.empty()) {
    text += " into Go value of type ";
  } else {
    text += " into Go struct field ";
    text += record;
    for (std::string_view key : path) {
      text += '.';
      text += key;
    }
    text += " of type ";
  }
  text += type;
  return base::Error::New(std::move(text));
}

base::Error Codec<double>::Read(const base::json::Value& v, double& out, ReadContext& c) {
  if (v.is_null()) return {};
  const std::optional<double> d = v.AsDouble();
  if (!d) return c.Mismatch(v, TypeName());
  out = *d;
  return {};
}

base::Error Codec<int64_t>::Read(const base::json::Value& v, int64_t& out, ReadContext& c) {
  if (v.is_null()) return {};
  const std::optional<int64_t> i = v.AsInt64();
  if (!i) return c.Mismatch(v, TypeName());
  out = *i;
  return {};
}

// A value that is no string gives the mismatch with its path; a string that does not parse gives
// the parser's own error, with no path added here.
base::Error Codec<base::DateTime>::Read(const base::json::Value& v, base::DateTime& out,
                                        ReadContext& c) {
  if (v.is_null()) return {};
  if (!v.is_string()) return c.Mismatch(v, TypeName());
  base::Result<base::DateTime> t = base::DateTime::Parse(v.text());
  if (!t.ok()) return t.error;
  out = t.value;
  return {};
}

// Works on a copy, since NumbersAsFloat may have converted some numbers before it fails on a later
// one. The conversion can round: 9007199254740993 (2^53 + 1) has no exact double.
base::Error Codec<Object>::Read(const base::json::Value& v, Object& out, ReadContext& c) {
  Object value = v;
  if (c.open_numbers_as_float) {
    if (base::Error e = NumbersAsFloat(value, c)) return e;
  }
  out = std::move(value);
  return {};
}

}  // namespace models
