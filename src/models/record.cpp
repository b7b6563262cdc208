/*
 * Writes, reads and checks plain structs through a descriptor, a table of fields that carry their
 * own functions for each task. Writing and checking walk the table in order, while reading walks
 * the JSON members and looks each one up with Match. A ReadContext goes down with a read and holds
 * the current record name and the keys passed so far, from which Mismatch words its error. An
 * empty base::Error means success.
 */
#include "models/record.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/json_writer.hpp"
#include "base/strings.hpp"
#include "models/fields.hpp"

namespace models {
namespace {

std::string KindWord(const base::json::Value& v) {
  switch (v.kind()) {
    case base::json::Value::Kind::kNull:
      return "null";
    case base::json::Value::Kind::kBool:
      return "bool";
    case base::json::Value::Kind::kNumber:
      // Only a number shows its text, so 1.5 becomes "number 1.5".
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
  if (v.is_number()) {
    const std::optional<double> d = v.AsDouble();
    if (!d) return c.Mismatch(v, "float64");
    // The number is rebuilt from the double, so digits beyond its precision are lost:
    // 9007199254740993 becomes 9007199254740992.
    v = base::json::Value::Number(*d);
  }
  for (base::json::Value& item : v.items()) {
    if (base::Error e = NumbersAsFloat(item, c)) return e;
  }
  for (auto& member : v.members()) {
    if (base::Error e = NumbersAsFloat(member.second, c)) return e;
  }
  return {};
}

}  // namespace

// For a string value, record HostResource, path cores and total, and type float64, the text ends
// in "string into Go struct field HostResource.cores.total of type float64". An empty path means
// that the value isn't inside a field.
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

// Null succeeds and leaves out as it was; out is written only once the conversion has worked.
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

base::Error Codec<base::DateTime>::Read(const base::json::Value& v, base::DateTime& out,
                                        ReadContext& c) {
  if (v.is_null()) return {};
  if (!v.is_string()) return c.Mismatch(v, TypeName());
  base::Result<base::DateTime> t = base::DateTime::Parse(v.text());
  // A parse error goes out as it is, without the record and path that Mismatch would add.
  if (!t.ok()) return t.error;
  out = t.value;
  return {};
}

base::Error Codec<Object>::Read(const base::json::Value& v, Object& out, ReadContext& c) {
  // The conversion works on a copy, so a failure halfway leaves out untouched. Null isn't skipped
  // here but stored like other values.
  Object value = v;
  if (c.open_numbers_as_float) {
    if (base::Error e = NumbersAsFloat(value, c)) return e;
  }
  out = std::move(value);
  return {};
}

FieldSpec FieldSpec::OneOf(std::string_view json_array) && {
  // The flag is kept apart from the list, so an empty list still differs from no list.
  enumerated = true;
  one_of = EnumValues(json_array);
  return std::move(*this);
}

FieldSpec FieldSpec::ReportedAs(std::string_view name) && {
  reported = name;
  return std::move(*this);
}

// Anything but a JSON array of strings ends the process. An empty array is accepted and gives no
// values.
std::vector<std::string> EnumValues(std::string_view json_array) {
  base::Result<base::json::Value> parsed = base::json::Read(json_array);
  std::vector<std::string> values;
  bool ok = parsed.ok() && parsed.value.is_array();
  if (ok) {
    for (const base::json::Value& item : parsed.value.items()) {
      ok = ok && item.is_string();
      values.push_back(item.text());
    }
  }
  if (!ok) {
    std::fprintf(stderr, "enumeration list is not a JSON array of texts: %.*s\n",
                 static_cast<int>(json_array.size()), json_array.data());
    std::abort();
  }
  return values;
}

base::Error NameTextFailure(base::Error e, std::string_view key) {
  const auto* failure = e.As<ValidationFailure>();
  if (failure == nullptr) return e;
  // The key is put straight before the message, so the message must bring its own space: "mode"
  // and " is required" give "mode is required".
  return base::Error::Make<ValidationFailure>(failure->code(), std::string(key), failure->in(),
                                              failure->value(), failure->values(),
                                              std::string(key) + failure->message());
}

Descriptor::Descriptor(std::string_view name, std::vector<FieldSpec> fields)
    : name_(name), fields_(std::move(fields)) {
  by_key_.reserve(fields_.size());
  by_folded_key_.reserve(fields_.size());
  // The loop reads fields_, because the parameter was moved from above.
  for (size_t i = 0; i < fields_.size(); ++i) {
    // The first of two keys equal without regard to case takes the folded match.
    by_key_.emplace(fields_[i].key, i);
    by_folded_key_.emplace(base::ToLowerAscii(fields_[i].key), i);
  }
}

// An exact key wins over a folded one. With keys "id" and "ID" in that order, "ID" finds the
// second and "Id" the first.
const FieldSpec* Descriptor::Match(std::string_view member) const {
  if (auto it = by_key_.find(member); it != by_key_.end()) return &fields_[it->second];
  if (auto it = by_folded_key_.find(base::ToLowerAscii(member)); it != by_folded_key_.end()) {
    return &fields_[it->second];
  }
  return nullptr;
}

void WriteRecord(const Descriptor& d, const void* record, base::json::Writer& w) {
  w.BeginObject();
  for (const FieldSpec& f : d.fields()) {
    // The key is skipped along with the value, or the object would hold a key without one.
    if (f.omitted(record, f.presence)) continue;
    w.Key(f.key);
    f.write(record, w);
  }
  w.EndObject();
}

// Unknown members are skipped, and absent ones leave their fields alone. The first error stops the
// read, and fields stored before it keep their new values.
base::Error ReadRecord(const Descriptor& d, void* record, const base::json::Value& v,
                       ReadContext& c) {
  if (v.is_null()) return {};
  if (!v.is_object()) return c.Mismatch(v, d.name());
  const std::string_view outer = c.record;
  for (const auto& [member, value] : v.members()) {
    const FieldSpec* f = d.Match(member);
    if (f == nullptr) continue;
    c.record = d.name();
    // The path takes the descriptor's spelling of the key, not the input's.
    c.path.push_back(f->key);
    base::Error e = f->read(record, value, c);
    c.path.pop_back();
    if (e) return e;
  }
  c.record = outer;
  return {};
}

// Goes on after a failed check, so the caller gets the failures of all fields in one error.
base::Error ValidateRecord(const Descriptor& d, const void* record, const FormatRegistry& formats) {
  std::vector<base::Error> failures;
  for (const FieldSpec& f : d.fields()) {
    if (base::Error e = f.check(record, f, formats)) failures.push_back(std::move(e));
  }
  if (failures.empty()) return {};
  return MakeFailureList(std::move(failures));
}

bool IsZeroRecord(const Descriptor& d, const void* record) {
  for (const FieldSpec& f : d.fields()) {
    if (!f.is_zero(record)) return false;
  }
  return true;
}

}  // namespace models
