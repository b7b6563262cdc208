/*
 * Reads single JSON values into C++ fields and turns fields back into JSON values, as the leaf
 * steps under the record and list templates of the header. The readers share one pattern: null
 * succeeds without touching the field, a value of the wrong kind becomes a TypeMismatch error, and
 * only a fitting value is stored.
 */
#include "sdk/skyrel/models/json_record.hpp"

namespace sdk::skyrel::models {
namespace {

std::string Describe(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kNull:
      return "null";
    case Value::Kind::kBool:
      return "bool";
    case Value::Kind::kNumber:
      // The number's own text is shown, so a fraction read into an integer field is reported as
      // "number 1.5".
      return "number " + v.text();
    case Value::Kind::kString:
      return "string";
    case Value::Kind::kArray:
      return "array";
    case Value::Kind::kObject:
      return "object";
  }
  return "value";
}

template <class Int>
base::Error ReadInteger(const Value& v, Int& out, std::optional<Int> parsed, const Where& where) {
  // Null is tested before `parsed`, so that it keeps the field's value and is not reported as a
  // mismatch.
  if (v.is_null()) return {};
  if (!parsed) return TypeMismatch(v, TypeName<Int>(), where);
  out = *parsed;
  return {};
}

}  // namespace

Where Where::Nested(std::string_view key) const {
  Where w{record, field};
  // The first key gets no leading dot: "a" nested in the document gives "a", and "b" nested in
  // that gives "a.b".
  if (!w.field.empty()) w.field += '.';
  w.field += key;
  return w;
}

base::Error TypeMismatch(const Value& v, std::string_view type, const Where& where) {
  std::string text = "json: cannot unmarshal " + Describe(v);
  if (where.field.empty()) {
    text += " into a value of type ";
  } else {
    text += " into field ";
    text += where.record;
    text += '.';
    text += where.field;
    text += " of type ";
  }
  text += type;
  return base::Error::New(std::move(text));
}

base::Error ReadJSON(const Value& v, std::string& out, const Where& where) {
  if (v.is_null()) return {};
  if (!v.is_string()) return TypeMismatch(v, "string", where);
  out = v.text();
  return {};
}

base::Error ReadJSON(const Value& v, bool& out, const Where& where) {
  if (v.is_null()) return {};
  if (!v.is_bool()) return TypeMismatch(v, "bool", where);
  out = v.bool_value();
  return {};
}

base::Error ReadJSON(const Value& v, int64_t& out, const Where& where) {
  return ReadInteger(v, out, v.AsInt64(), where);
}

base::Error ReadJSON(const Value& v, uint64_t& out, const Where& where) {
  return ReadInteger(v, out, v.AsUint64(), where);
}

base::Error ReadJSON(const Value& v, Duration& out, const Where& where) {
  if (v.is_null()) return {};
  // The JSON number is a count of nanoseconds, so one second is 1000000000.
  std::optional<int64_t> count = v.AsInt64();
  if (!count) return TypeMismatch(v, "duration", where);
  out = Duration(*count);
  return {};
}

Value ToJSON(const std::string& s) { return Value::String(s); }
Value ToJSON(bool b) { return Value::Bool(b); }
Value ToJSON(int64_t i) { return Value::Integer(i); }
// Passed as digits because values above 9223372036854775807 do not fit a signed 64-bit integer.
Value ToJSON(uint64_t u) { return Value::NumberText(std::to_string(u)); }
Value ToJSON(Duration d) { return Value::Integer(d.count()); }

}  // namespace sdk::skyrel::models
