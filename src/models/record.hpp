#pragma once

// Records of the service: plain structs, each with a descriptor (one row per
// field) from which one generic codec writes and reads its JSON, validates it
// and gives its binary form.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/date_time.hpp"
#include "base/error.hpp"
#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/json_writer.hpp"
#include "models/validation.hpp"

namespace models {

// An open JSON value, held as read; numbers keep their text.
using Object = base::json::Value;
// Open values of the broker records: a platform context, the metadata of a
// service or plan, a JSON schema of parameters.
using Context = Object;
using Metadata = Object;
using JSONSchemaObject = Object;
using TextList = std::vector<std::string>;
using TextMap = std::map<std::string, std::string>;
// A list of records in which an element may be absent (JSON null).
template <class T>
using RecordList = std::vector<std::optional<T>>;

// How a field is written. Required fields are also checked for presence.
enum class Presence {
  kRequired,  // always written, null when unset
  kPlain,     // left out when empty text, 0, false, an empty list or the zero date-time
  kWhenSet,   // left out only when unset
  kAlways,    // always written, null when unset
};

// What a read has reached, for the texts of its failures.
struct ReadContext {
  bool open_numbers_as_float = false;
  std::string_view record;
  std::vector<std::string_view> path;

  // "json: cannot unmarshal string into Go struct field X.a.b of type float64".
  base::Error Mismatch(const base::json::Value& v, std::string_view type) const;
};

class Descriptor;

struct FieldSpec {
  std::string_view key;
  // The name under which failures of the field are reported.
  std::string_view reported;
  Presence presence = Presence::kPlain;
  bool enumerated = false;
  // The allowed values, in list order.
  std::vector<std::string> one_of;

  void (*write)(const void* record, base::json::Writer& w) = nullptr;
  bool (*omitted)(const void* record, Presence presence) = nullptr;
  base::Error (*read)(void* record, const base::json::Value& v, ReadContext& c) = nullptr;
  base::Error (*check)(const void* record, const FieldSpec& field,
                       const FormatRegistry& formats) = nullptr;
  bool (*is_zero)(const void* record) = nullptr;

  // Allowed values, from a JSON array of texts.
  FieldSpec OneOf(std::string_view json_array) &&;
  FieldSpec ReportedAs(std::string_view name) &&;
};

// The fields of one record, in table order.
class Descriptor {
 public:
  Descriptor(std::string_view name, std::vector<FieldSpec> fields);

  std::string_view name() const { return name_; }
  const std::vector<FieldSpec>& fields() const { return fields_; }
  // The field of a member: by key, else by key without regard to letter case.
  const FieldSpec* Match(std::string_view member) const;

 private:
  std::string_view name_;
  std::vector<FieldSpec> fields_;
  std::unordered_map<std::string_view, size_t> by_key_;
  std::unordered_map<std::string, size_t> by_folded_key_;
};

void WriteRecord(const Descriptor& d, const void* record, base::json::Writer& w);
base::Error ReadRecord(const Descriptor& d, void* record, const base::json::Value& v,
                       ReadContext& c);
base::Error ValidateRecord(const Descriptor& d, const void* record, const FormatRegistry& formats);
// No field set: plain values empty, optional ones unset.
bool IsZeroRecord(const Descriptor& d, const void* record);

// Parses a JSON array of texts; the arrays are fixed, so a failure is a fault
// of the program and stops it.
std::vector<std::string> EnumValues(std::string_view json_array);

// Every record type declares `const Descriptor& Describe(const R*)` next to it.
template <class R>
concept Record = requires {
  { Describe(static_cast<const R*>(nullptr)) } -> std::same_as<const Descriptor&>;
};

template <Record R>
const Descriptor& DescriptorOf() {
  return Describe(static_cast<const R*>(nullptr));
}

// A text type with an enumeration of its own, written and read as a string.
// `Values::Get()` gives the allowed values.
template <class Values>
struct EnumeratedText {
  std::string value;
  bool operator==(const EnumeratedText&) const = default;
};

template <class T>
inline constexpr bool kIsEnumeratedText = false;
template <class Values>
inline constexpr bool kIsEnumeratedText<EnumeratedText<Values>> = true;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// ---------------------------------------------------------------------------
// The JSON form of each kind of value.

template <class T>
struct Codec;

template <>
struct Codec<std::string> {
  static std::string TypeName() { return "string"; }
  static void Write(base::json::Writer& w, const std::string& v) { w.String(v); }
  static base::Error Read(const base::json::Value& v, std::string& out, ReadContext& c) {
    if (v.is_null()) return {};
    if (!v.is_string()) return c.Mismatch(v, TypeName());
    out = v.text();
    return {};
  }
  static bool IsEmpty(const std::string& v) { return v.empty(); }
};

template <>
struct Codec<double> {
  static std::string TypeName() { return "float64"; }
  static void Write(base::json::Writer& w, double v) { w.Double(v); }
  static base::Error Read(const base::json::Value& v, double& out, ReadContext& c);
  static bool IsEmpty(double v) { return v == 0; }
};

template <>
struct Codec<int64_t> {
  static std::string TypeName() { return "int64"; }
  static void Write(base::json::Writer& w, int64_t v) { w.Int(v); }
  static base::Error Read(const base::json::Value& v, int64_t& out, ReadContext& c);
  static bool IsEmpty(int64_t v) { return v == 0; }
};

template <>
struct Codec<bool> {
  static std::string TypeName() { return "bool"; }
  static void Write(base::json::Writer& w, bool v) { w.Bool(v); }
  static base::Error Read(const base::json::Value& v, bool& out, ReadContext& c) {
    if (v.is_null()) return {};
    if (!v.is_bool()) return c.Mismatch(v, TypeName());
    out = v.bool_value();
    return {};
  }
  static bool IsEmpty(bool v) { return !v; }
};

template <>
struct Codec<base::DateTime> {
  static std::string TypeName() { return "date-time"; }
  static void Write(base::json::Writer& w, const base::DateTime& v) { w.String(v.Format()); }
  static base::Error Read(const base::json::Value& v, base::DateTime& out, ReadContext& c);
  static bool IsEmpty(const base::DateTime& v) { return v.IsZero(); }
};

template <>
struct Codec<Object> {
  static std::string TypeName() { return "interface {}"; }
  static void Write(base::json::Writer& w, const Object& v) { w.WriteSorted(v); }
  static base::Error Read(const base::json::Value& v, Object& out, ReadContext& c);
  static bool IsEmpty(const Object& v) { return v.is_null(); }
};

template <class Values>
struct Codec<EnumeratedText<Values>> {
  static std::string TypeName() { return "string"; }
  static void Write(base::json::Writer& w, const EnumeratedText<Values>& v) { w.String(v.value); }
  static base::Error Read(const base::json::Value& v, EnumeratedText<Values>& out, ReadContext& c) {
    return Codec<std::string>::Read(v, out.value, c);
  }
  static bool IsEmpty(const EnumeratedText<Values>& v) { return v.value.empty(); }
};

template <class T>
struct Codec<std::optional<T>> {
  static std::string TypeName() { return Codec<T>::TypeName(); }
  static void Write(base::json::Writer& w, const std::optional<T>& v) {
    if (v) {
      Codec<T>::Write(w, *v);
    } else {
      w.Null();
    }
  }
  static base::Error Read(const base::json::Value& v, std::optional<T>& out, ReadContext& c) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    if (!out) out.emplace();
    return Codec<T>::Read(v, *out, c);
  }
  static bool IsEmpty(const std::optional<T>& v) { return !v.has_value(); }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string TypeName() { return "[]" + Codec<T>::TypeName(); }
  static void Write(base::json::Writer& w, const std::vector<T>& v) {
    w.BeginArray();
    for (const T& item : v) Codec<T>::Write(w, item);
    w.EndArray();
  }
  static base::Error Read(const base::json::Value& v, std::vector<T>& out, ReadContext& c) {
    if (v.is_null()) {
      out.clear();
      return {};
    }
    if (!v.is_array()) return c.Mismatch(v, TypeName());
    std::vector<T> items(v.items().size());
    for (size_t i = 0; i < items.size(); ++i) {
      if (base::Error e = Codec<T>::Read(v.items()[i], items[i], c)) return e;
    }
    out = std::move(items);
    return {};
  }
  static bool IsEmpty(const std::vector<T>& v) { return v.empty(); }
};

template <class T>
struct Codec<std::map<std::string, T>> {
  static std::string TypeName() { return "map[string]" + Codec<T>::TypeName(); }
  static void Write(base::json::Writer& w, const std::map<std::string, T>& v) {
    w.BeginObject();
    for (const auto& [key, item] : v) {
      w.Key(key);
      Codec<T>::Write(w, item);
    }
    w.EndObject();
  }
  static base::Error Read(const base::json::Value& v, std::map<std::string, T>& out,
                          ReadContext& c) {
    if (v.is_null()) {
      out.clear();
      return {};
    }
    if (!v.is_object()) return c.Mismatch(v, TypeName());
    for (const auto& [key, member] : v.members()) {
      T item{};
      if (base::Error e = Codec<T>::Read(member, item, c)) return e;
      out.insert_or_assign(key, std::move(item));
    }
    return {};
  }
  static bool IsEmpty(const std::map<std::string, T>& v) { return v.empty(); }
};

template <Record R>
struct Codec<R> {
  static std::string TypeName() { return std::string(DescriptorOf<R>().name()); }
  static void Write(base::json::Writer& w, const R& v) { WriteRecord(DescriptorOf<R>(), &v, w); }
  static base::Error Read(const base::json::Value& v, R& out, ReadContext& c) {
    return ReadRecord(DescriptorOf<R>(), &out, v, c);
  }
  static bool IsEmpty(const R& v) { return IsZeroRecord(DescriptorOf<R>(), &v); }
};

// ---------------------------------------------------------------------------
// Validation of the types that have it: records, list types, map types and
// text types. Other values pass.

template <class T>
base::Error ValidateValue(const T& v, const FormatRegistry& formats) {
  if constexpr (Record<T>) {
    return ValidateRecord(DescriptorOf<T>(), &v, formats);
  } else {
    (void)v;
    (void)formats;
    return {};
  }
}

template <class Values>
base::Error ValidateValue(const EnumeratedText<Values>& v, const FormatRegistry&) {
  const std::vector<std::string>& values = Values::Get();
  for (const std::string& allowed : values) {
    if (allowed == v.value) return {};
  }
  return EnumFailure("", v.value, values);
}

// An absent value passes; a present one is checked as its type.
template <class T>
base::Error ValidateValue(const std::optional<T>& v, const FormatRegistry& formats) {
  return v ? ValidateValue(*v, formats) : base::Error();
}

// A list type: the first element that fails gives the result, absent
// elements skipped.
template <class T>
base::Error ValidateValue(const std::vector<T>& v, const FormatRegistry& formats) {
  for (const T& item : v) {
    if (base::Error e = ValidateValue(item, formats)) return e;
  }
  return {};
}

// A map type, in byte order of its keys: an entry whose value is absent (or a
// record with no field set) is a missing required value named by its key.
template <class T>
base::Error ValidateValue(const std::map<std::string, T>& v, const FormatRegistry& formats) {
  if constexpr (kIsOptional<T> || Record<T>) {
    for (const auto& [key, item] : v) {
      if (Codec<T>::IsEmpty(item)) return RequiredFailure(key);
      if (base::Error e = ValidateValue(item, formats)) return e;
    }
  }
  (void)formats;
  return {};
}

// ---------------------------------------------------------------------------
// The operations every record offers, and the JSON form of list, map and text
// types.

struct ReadOptions {
  // Numbers inside open values become 64-bit floats (1.50 is then 1.5); by
  // default they keep the text that was read.
  bool open_numbers_as_float = false;
};

template <class T>
base::Error WriteJson(base::json::Writer& w, const T& v) {
  Codec<T>::Write(w, v);
  return w.error();
}

template <class T>
base::Result<std::string> ToJson(const T& v, base::json::WriteOptions options = {}) {
  base::json::Writer w(options);
  Codec<T>::Write(w, v);
  return w.Finish();
}

// Fills `target` from `json`: a member matching no field is ignored, a missing
// one leaves its field as it was. A failure may leave `target` half filled.
template <class T>
base::Error FromJson(const base::json::Value& json, T& target, ReadOptions options = {}) {
  ReadContext c;
  c.open_numbers_as_float = options.open_numbers_as_float;
  return Codec<T>::Read(json, target, c);
}

template <class T>
base::Error FromJsonText(std::string_view text, T& target, ReadOptions options = {}) {
  base::Result<base::json::Value> json = base::json::Read(text);
  if (!json.ok()) return json.error;
  return FromJson(json.value, target, options);
}

// Checks `v` against its rules; the default registry when `formats` is null.
template <class T>
base::Error Validate(const T& v, const FormatRegistry* formats = nullptr) {
  return ValidateValue(v, formats ? *formats : DefaultFormats());
}

// The compact JSON of `record`; no bytes for an absent record.
template <Record R>
base::Result<std::string> MarshalBinary(const R* record) {
  if (record == nullptr) return std::string();
  return ToJson(*record);
}

template <Record R>
base::Result<std::string> MarshalBinary(const R& record) {
  return ToJson(record);
}

// Reads `bytes` (NUL bytes at both ends dropped) into a fresh record and, on
// success only, replaces `target` with it.
template <Record R>
base::Error UnmarshalBinary(std::string_view bytes, R& target) {
  while (!bytes.empty() && bytes.front() == '\0') bytes.remove_prefix(1);
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  R fresh{};
  if (base::Error e = FromJsonText(bytes, fresh, ReadOptions{.open_numbers_as_float = true})) {
    return e;
  }
  target = std::move(fresh);
  return {};
}

}  // namespace models
