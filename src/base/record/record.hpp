#pragma once

// Records: plain structs, each with a descriptor (one row per field) from
// which one generic codec writes and reads its JSON, validates it and gives
// its binary form. These are the operations on records and on the list, map
// and text types built from them.

#include <string>
#include <string_view>

#include "base/error.hpp"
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
  c.wording = options.wording;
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

}  // namespace base::record
