#pragma once

// How the framework's records read and write their JSON form. A record type
// lists its members once, in a schema (`static const Schema<R>& JSONSchema()`);
// one reader and one writer work from that table.
//
// Reading: a member is found by its key, else by its key without regard to
// letter case; unknown members are ignored; a missing or null member leaves
// its field as it was; a value of the wrong kind, and an integer with a
// fraction, an exponent or out of range, is an error. Every readable field is
// still filled, and the first error is returned.
// Writing: members in schema order.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.hpp"
#include "base/json_value.hpp"

namespace sdk::skyrel::models {

using base::json::Value;
using Duration = std::chrono::nanoseconds;

// Where a value sits in the document being read, for error texts.
struct Where {
  std::string_view record;  // the type of the whole document
  std::string field;        // dotted member path; empty for the document itself

  Where Nested(std::string_view key) const;
};

// "json: cannot unmarshal string into field KXConfigData.HTTPTimeout of type int64"
base::Error TypeMismatch(const Value& v, std::string_view type, const Where& where);

template <class R>
struct Field {
  std::string_view key;
  std::function<base::Error(const Value&, R&, const Where&)> read;
  // The member's value; nothing when it is left out of the written form.
  std::function<std::optional<Value>(const R&)> write;
};

template <class R>
struct Schema {
  std::string_view name;
  std::vector<Field<R>> fields;
};

template <class R>
concept HasSchema = requires {
  { R::JSONSchema() } -> std::same_as<const Schema<R>&>;
};

// Readers and writers of member types. Other namespaces add their own types
// by overloads found through argument-dependent lookup.
base::Error ReadJSON(const Value& v, std::string& out, const Where& where);
base::Error ReadJSON(const Value& v, bool& out, const Where& where);
base::Error ReadJSON(const Value& v, int64_t& out, const Where& where);
base::Error ReadJSON(const Value& v, uint64_t& out, const Where& where);
base::Error ReadJSON(const Value& v, Duration& out, const Where& where);
template <class T>
base::Error ReadJSON(const Value& v, std::optional<std::vector<T>>& out, const Where& where);
template <HasSchema R>
base::Error ReadJSON(const Value& v, R& out, const Where& where);

Value ToJSON(const std::string& s);
Value ToJSON(bool b);
Value ToJSON(int64_t i);
Value ToJSON(uint64_t u);
Value ToJSON(Duration d);
template <class T>
Value ToJSON(const std::optional<std::vector<T>>& list);
template <HasSchema R>
Value ToJSON(const R& record);

// The type name that error texts show.
template <class T>
std::string TypeName() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return "int64";
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    return "uint64";
  } else if constexpr (std::is_same_v<T, Duration>) {
    return "duration";
  } else if constexpr (HasSchema<T>) {
    return std::string(T::JSONSchema().name);
  } else {
    return std::string(T::kJSONTypeName);
  }
}

// A member whose key is `key`.
template <class R, class T>
Field<R> Member(std::string_view key, T R::*member) {
  return {
      key,
      [member](const Value& v, R& r, const Where& where) { return ReadJSON(v, r.*member, where); },
      [member](const R& r) { return std::optional<Value>(ToJSON(r.*member)); }};
}

// A text member left out of the written form while it is empty.
template <class R>
Field<R> MemberOmitEmpty(std::string_view key, std::string R::*member) {
  Field<R> f = Member(key, member);
  f.write = [member](const R& r) -> std::optional<Value> {
    if ((r.*member).empty()) return std::nullopt;
    return ToJSON(r.*member);
  };
  return f;
}

template <class T>
base::Error ReadJSON(const Value& v, std::optional<std::vector<T>>& out, const Where& where) {
  if (v.is_null()) return {};
  if (!v.is_array()) return TypeMismatch(v, "[]" + TypeName<T>(), where);
  std::vector<T> list(v.items().size());
  base::Error first;
  for (size_t i = 0; i < list.size(); ++i) {
    base::Error e = ReadJSON(v.items()[i], list[i], where);
    if (e && !first) first = e;
  }
  out = std::move(list);
  return first;
}

template <HasSchema R>
base::Error ReadJSON(const Value& v, R& out, const Where& where) {
  if (v.is_null()) return {};
  if (!v.is_object()) return TypeMismatch(v, TypeName<R>(), where);
  base::Error first;
  for (const Field<R>& f : R::JSONSchema().fields) {
    const Value* member = v.FindFolded(f.key);
    if (member == nullptr) continue;
    base::Error e = f.read(*member, out, where.Nested(f.key));
    if (e && !first) first = e;
  }
  return first;
}

template <class T>
Value ToJSON(const std::optional<std::vector<T>>& list) {
  if (!list) return Value::Null();
  Value::Array items;
  items.reserve(list->size());
  for (const T& item : *list) items.push_back(ToJSON(item));
  return Value::MakeArray(std::move(items));
}

template <HasSchema R>
Value ToJSON(const R& record) {
  Value::Object members;
  for (const Field<R>& f : R::JSONSchema().fields) {
    if (std::optional<Value> v = f.write(record)) members.emplace_back(f.key, std::move(*v));
  }
  return Value::MakeObject(std::move(members));
}

// Reads a whole document into `record`, over the values it holds.
template <HasSchema R>
base::Error ReadRecord(const Value& document, R& record) {
  return ReadJSON(document, record, Where{R::JSONSchema().name, {}});
}

}  // namespace sdk::skyrel::models
