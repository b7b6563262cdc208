/*
 * Writes, reads, validates and tests records of any type by walking a Descriptor, the list of a
 * record's fields with the functions that act on each. Reading takes a tree in ReadRecord or a
 * cursor in DecodeRecord; both go on after a field fails and return the first failure. While
 * nested records are read, the shared ReadContext carries the path of keys and the record name
 * from which Mismatch words its error, so each level has to put them back on its way out.
 */
#include "base/record/descriptor.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/json_reader.hpp"
#include "base/record/fields.hpp"
#include "base/strings.hpp"

namespace base::record {
namespace {

std::string KindWord(base::json::Value::Kind kind, std::string_view number,
                     const Wording& wording) {
  switch (kind) {
    case base::json::Value::Kind::kNull:
      return "null";
    case base::json::Value::Kind::kBool:
      return "bool";
    case base::json::Value::Kind::kNumber:
      return wording.number_text ? "number " + std::string(number) : "number";
    case base::json::Value::Kind::kString:
      return "string";
    case base::json::Value::Kind::kArray:
      return "array";
    case base::json::Value::Kind::kObject:
      return "object";
  }
  return "value";
}

}  // namespace

base::Error Mismatch(const base::json::Value& v, std::string_view type, const Wording& wording) {
  ReadContext c;
  c.wording = &wording;
  return c.Mismatch(v, type);
}

base::Error ReadContext::Mismatch(const base::json::Value& v, std::string_view type) const {
  return Mismatch(v.kind(), v.text(), type);
}

base::Error ReadContext::Mismatch(base::json::Cursor& in, std::string_view type) const {
  const base::json::Value::Kind kind = in.Peek();
  std::string_view number;
  // A number's text is needed for the message, so it is taken; another value is skipped. Either
  // way the value is used up and the caller's loop goes on behind it.
  if (kind == base::json::Value::Kind::kNumber) {
    number = in.Number();
  } else {
    in.Skip();
  }
  return Mismatch(kind, number, type);
}

base::Error ReadContext::Mismatch(base::json::Value::Kind kind, std::string_view number,
                                  std::string_view type) const {
  std::string text = "json: cannot unmarshal " + KindWord(kind, number, *wording);
  if (path.empty()) {
    text += wording->into_value;
    text += type;
    return base::Error::New(std::move(text));
  }
  text += wording->into_field;
  // A record named Order with the path items, count gives "Order.items.count of type int64" after
  // the `into_field` words.
  text += record;
  for (std::string_view key : path) {
    text += '.';
    text += key;
  }
  text += " of type ";
  text += type;
  return base::Error::New(std::move(text));
}

FieldSpec FieldSpec::OneOf(std::string_view json_array) && {
  enumerated = true;
  one_of = EnumValues(json_array);
  return std::move(*this);
}

FieldSpec FieldSpec::ReportedAs(std::string_view name) && {
  reported = name;
  return std::move(*this);
}

std::vector<std::string> EnumValues(std::string_view json_array) {
  base::Result<base::json::Value> parsed = base::json::Read(json_array);
  std::vector<std::string> values;
  bool ok = parsed.ok() && parsed.value().is_array();
  if (ok) {
    for (const base::json::Value& item : parsed.value().items()) {
      // One item that is no text makes the whole list fail: ["a",1] ends in the abort below, not
      // in a shorter list.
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
  // Other kinds of error pass through unchanged. For this kind the key is put straight before the
  // message, with no separator added.
  if (failure == nullptr) return e;
  return base::Error::Make<ValidationFailure>(failure->code(), std::string(key), failure->in(),
                                              failure->value(), failure->values(),
                                              std::string(key) + failure->message());
}

Descriptor::Descriptor(std::string_view name, std::vector<FieldSpec> fields)
    : name_(name), fields_(std::move(fields)) {
  // DecodeRecord keeps one bit per field in a uint64_t, so a 65th field would have no bit.
  if (fields_.size() > 64) {
    std::fprintf(stderr, "record %.*s has more than 64 fields\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
}

const FieldSpec* Descriptor::Match(std::string_view member) const {
  // Exact keys are tried over the whole list first, so with fields "ID" and "id" the member "id"
  // gets the second, while "Id" falls to the first.
  for (const FieldSpec& f : fields_) {
    if (f.key == member) return &f;
  }
  // The first of two keys equal without regard to case takes the folded match.
  for (const FieldSpec& f : fields_) {
    if (base::EqualFoldAscii(f.key, member)) return &f;
  }
  return nullptr;
}

void WriteRecord(const Descriptor& d, const void* record, base::json::Writer& w) {
  w.BeginObject();
  for (const FieldSpec& f : d.fields()) {
    if (f.omitted(record, f.presence)) continue;
    w.Key(f.key);
    f.write(record, w);
  }
  w.EndObject();
}

base::Error ReadRecord(const Descriptor& d, void* record, const base::json::Value& v,
                       ReadContext& c) {
  if (v.is_null()) return {};
  if (!v.is_object()) return c.Mismatch(v, d.name());
  const std::string_view outer = c.record;
  // With `names_document_record` set, the outermost record's name stands for nested ones too: an
  // Item inside an Order reports Order.items.count, otherwise Item.items.count. The path is not
  // cut at the inner record in either case.
  if (!c.wording->names_document_record || outer.empty()) c.record = d.name();
  base::Error first;
  for (const auto& [member, value] : v.members()) {
    const FieldSpec* f = d.Match(member);
    if (f == nullptr) continue;
    // Counted before the read, so a member counts even if it is null or fails. The optional codec
    // compares this count to tell {} from an object with known members.
    ++c.filled;
    c.path.push_back(f->key);
    base::Error e = f->read(record, value, c);
    c.path.pop_back();
    if (e && !first) first = std::move(e);
  }
  c.record = outer;
  return first;
}

namespace {

// Reads a member's value into its field, the way every reading of a record
// does.
base::Error DecodeField(const FieldSpec& f, void* record, base::json::Cursor& in, ReadContext& c) {
  ++c.filled;
  c.path.push_back(f.key);
  base::Error e = f.decode(record, in, c);
  c.path.pop_back();
  return e;
}

}  // namespace

base::Error DecodeRecord(const Descriptor& d, void* record, base::json::Cursor& in,
                         ReadContext& c) {
  const base::json::Value::Kind kind = in.Peek();
  if (kind == base::json::Value::Kind::kNull) {
    in.Null();
    return {};
  }
  if (kind != base::json::Value::Kind::kObject) return c.Mismatch(in, d.name());
  const std::string_view outer = c.record;
  if (!c.wording->names_document_record || outer.empty()) c.record = d.name();
  base::Error first;
  // The fields read so far; a descriptor has at most 64 fields.
  uint64_t read = 0;
  bool repeated = false;
  // Taken before BeginObject, since a second reading starts from the object itself.
  const base::json::Cursor::Place start = in.Here();
  in.BeginObject();
  std::string_view member;
  while (in.NextMember(member)) {
    // After a repeat the rest is skipped, not decoded, but the loop still runs to the object's end
    // before refused() is asked.
    const FieldSpec* f = repeated ? nullptr : d.Match(member);
    if (f == nullptr) {
      in.Skip();
      continue;
    }
    // The bit is the field's index in the descriptor, so index 5 gives 32. Two spellings that
    // match one field, such as "id" and "ID", share a bit and count as a repeat.
    const uint64_t bit = uint64_t{1} << (f - d.fields().data());
    if ((read & bit) != 0) {
      repeated = true;
      in.Skip();
      continue;
    }
    read |= bit;
    base::Error e = DecodeField(*f, record, in, c);
    if (e && !first) first = std::move(e);
  }
  if (repeated && !in.refused()) {
    // The fields read go back to how they were, and the object is read
    // again in the tree's order, so that it never needs a tree.
    for (const FieldSpec& f : d.fields()) {
      // Only fields the first pass read are reset; the others keep what the caller had in them.
      if ((read & (uint64_t{1} << (&f - d.fields().data()))) != 0) f.reset(record);
    }
    first = {};
    in.ReadMembersAgain(
        start, [&](std::string_view key) { return d.Match(key) != nullptr; },
        [&](std::string_view key) {
          // Dereferencing Match relies on the first lambda, which lets through known keys alone.
          base::Error e = DecodeField(*d.Match(key), record, in, c);
          if (e && !first) first = std::move(e);
        });
  }
  c.record = outer;
  return first;
}

base::Error ValidateRecord(const Descriptor& d, const void* record, const FormatRegistry& formats) {
  std::vector<base::Error> failures;
  // Every field is checked and all failures are gathered, in field order, where reading keeps just
  // the first.
  for (const FieldSpec& f : d.fields()) {
    if (base::Error e = f.check(record, f, formats)) failures.push_back(std::move(e));
  }
  if (failures.empty()) return {};
  return MakeFailureList(std::move(failures));
}

bool IsZeroRecord(const Descriptor& d, const void* record) {
  // A record type without fields counts as zero.
  for (const FieldSpec& f : d.fields()) {
    if (!f.is_zero(record)) return false;
  }
  return true;
}

}  // namespace base::record
