#pragma once

// Records: plain structs, each with a descriptor (one row per field) from
// which one generic codec writes and reads its JSON, validates it and gives
// its binary form. These are the operations on records and on the list, map
// and text types built from them.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/json_cursor.hpp"
#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/json_writer.hpp"
#include "base/record/codec.hpp"

namespace base::record {

struct ReadOptions {
  // Numbers inside open values become 64-bit floats (1.50 is then 1.5); by
  // default they keep the text that was read.
  bool open_numbers_as_float = false;
  // The words of a failure.
  const Wording* wording = &kGoWording;
  // Reads the first value of the text and ignores what follows it.
  bool first_value_only = false;
};

inline ReadContext ContextFor(const ReadOptions& options) {
  ReadContext c;
  c.open_numbers_as_float = options.open_numbers_as_float;
  c.wording = options.wording;
  return c;
}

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
  ReadContext c = ContextFor(options);
  return Codec<T>::Read(json, target, c);
}

// Reads `text` into a tree, then the tree into `target`.
template <class T>
base::Error FromJsonText(std::string_view text, T& target, ReadOptions options = {}) {
  base::Result<base::json::Value> json =
      base::json::Read(text, {.first_value_only = options.first_value_only});
  if (!json.ok()) return json.error();
  return FromJson(json.value(), target, options);
}

// Reads `text` into `target` straight from the parser's events, with no
// tree; nothing when the cursor refuses the text (DecodeJson then finds the
// failure).
template <class T>
std::optional<base::Error> DecodeStraight(std::string_view text, T& target,
                                          ReadOptions options = {}) {
  base::json::Cursor in(text);
  ReadContext c = ContextFor(options);
  base::Error e = DecodeValue(in, target, c);
  if (!in.End(options.first_value_only)) return std::nullopt;
  return e;
}

// Reads `text` into `target`, made anew, with the outcome of FromJsonText:
// straight from the parser's events; a text that the cursor refuses is one
// that fails to parse, whose failure is found without a tree.
template <class T>
base::Error DecodeJson(std::string_view text, T& target, ReadOptions options = {}) {
  target = T{};
  if (std::optional<base::Error> e = DecodeStraight(text, target, options)) return std::move(*e);
  target = T{};
  const base::json::ReadOptions parse{.first_value_only = options.first_value_only};
  if (base::Error e = base::json::Check(text, parse)) return e;
  return FromJsonText(text, target, options);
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
  if (base::Error e = DecodeJson(bytes, fresh, ReadOptions{.open_numbers_as_float = true})) {
    return e;
  }
  target = std::move(fresh);
  return {};
}

}  // namespace base::record
