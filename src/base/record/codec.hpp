/*
 * Maps each C++ type a record can hold to its JSON handling, with one Codec specialization per
 * type or family of types. Codecs for optionals, lists and maps call the codec of the type inside
 * them, and the one for records hands over to the descriptor functions, so nested values are
 * handled by recursion. Input comes from a parsed tree through Read or from a cursor through
 * DecodeValue and Decode. Both routes share a ReadContext, whose `filled` count tells the optional
 * codec whether a record got a field. Reading does not check allowed texts or missing values; the
 * ValidateValue overloads do that as a separate step.
 */
#pragma once

// The JSON form and the checks of each kind of value a record holds.

#include <chrono>

#include "base/record/descriptor.hpp"

namespace base::record {

template <class T>
struct Codec;

// Reads the cursor's next value into `out` by its codec: straight where the
// codec decodes, else through a tree of that one value.
template <class T>
base::Error DecodeValue(base::json::Cursor& in, T& out, ReadContext& c) {
  // Chosen at compile time by whether the call to Decode is well formed, so a codec may offer Read
  // alone.
  if constexpr (requires { Codec<T>::Decode(in, out, c); }) {
    return Codec<T>::Decode(in, out, c);
  } else {
    base::json::Value v;
    in.ReadValue(v);
    return Codec<T>::Read(v, out, c);
  }
}

template <>
struct Codec<std::string> {
  static std::string TypeName() { return "string"; }
  static void Write(base::json::Writer& w, const std::string& v) { w.String(v); }
  static base::Error Read(const base::json::Value& v, std::string& out, ReadContext& c) {
    // Null counts as no value: `out` keeps what it held and no error is given. Decode does the
    // same, so the two routes agree.
    if (v.is_null()) return {};
    if (!v.is_string()) return c.Mismatch(v, TypeName());
    out = v.text();
    return {};
  }
  static base::Error Decode(base::json::Cursor& in, std::string& out, ReadContext& c) {
    switch (in.Peek()) {
      case base::json::Value::Kind::kNull:
        in.Null();
        return {};
      case base::json::Value::Kind::kString:
        in.String(out);
        return {};
      default:
        return c.Mismatch(in, TypeName());
    }
  }
  static bool IsEmpty(const std::string& v) { return v.empty(); }
};

template <>
struct Codec<double> {
  static std::string TypeName() { return "float64"; }
  static void Write(base::json::Writer& w, double v) { w.Double(v); }
  static base::Error Read(const base::json::Value& v, double& out, ReadContext& c);
  static base::Error Decode(base::json::Cursor& in, double& out, ReadContext& c);
  // Negative zero is empty too, as -0.0 == 0 holds; NaN is not.
  static bool IsEmpty(double v) { return v == 0; }
};

template <>
struct Codec<int64_t> {
  static std::string TypeName() { return "int64"; }
  static void Write(base::json::Writer& w, int64_t v) { w.Int(v); }
  static base::Error Read(const base::json::Value& v, int64_t& out, ReadContext& c);
  static base::Error Decode(base::json::Cursor& in, int64_t& out, ReadContext& c);
  static bool IsEmpty(int64_t v) { return v == 0; }
};

template <>
struct Codec<uint64_t> {
  static std::string TypeName() { return "uint64"; }
  static void Write(base::json::Writer& w, uint64_t v) { w.Uint(v); }
  static base::Error Read(const base::json::Value& v, uint64_t& out, ReadContext& c);
  static base::Error Decode(base::json::Cursor& in, uint64_t& out, ReadContext& c);
  static bool IsEmpty(uint64_t v) { return v == 0; }
};

// A duration, as its count of nanoseconds.
template <>
struct Codec<std::chrono::nanoseconds> {
  static std::string TypeName() { return "duration"; }
  static void Write(base::json::Writer& w, std::chrono::nanoseconds v) { w.Int(v.count()); }
  static base::Error Read(const base::json::Value& v, std::chrono::nanoseconds& out,
                          ReadContext& c);
  static base::Error Decode(base::json::Cursor& in, std::chrono::nanoseconds& out, ReadContext& c);
  static bool IsEmpty(std::chrono::nanoseconds v) { return v.count() == 0; }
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
  static base::Error Decode(base::json::Cursor& in, bool& out, ReadContext& c) {
    switch (in.Peek()) {
      case base::json::Value::Kind::kNull:
        in.Null();
        return {};
      case base::json::Value::Kind::kBool:
        out = in.Bool();
        return {};
      default:
        return c.Mismatch(in, TypeName());
    }
  }
  static bool IsEmpty(bool v) { return !v; }
};

template <>
struct Codec<base::DateTime> {
  static std::string TypeName() { return "date-time"; }
  static void Write(base::json::Writer& w, const base::DateTime& v) { w.String(v.Format()); }
  static base::Error Read(const base::json::Value& v, base::DateTime& out, ReadContext& c);
  static base::Error Decode(base::json::Cursor& in, base::DateTime& out, ReadContext& c);
  static bool IsEmpty(const base::DateTime& v) { return v.IsZero(); }
};

// An open value, held as read; numbers keep their text.
template <>
struct Codec<base::json::Value> {
  static std::string TypeName() { return "interface {}"; }
  static void Write(base::json::Writer& w, const base::json::Value& v) { w.WriteSorted(v); }
  static base::Error Read(const base::json::Value& v, base::json::Value& out, ReadContext& c);
  static base::Error Decode(base::json::Cursor& in, base::json::Value& out, ReadContext& c);
  static bool IsEmpty(const base::json::Value& v) { return v.is_null(); }
};

template <class Values>
struct Codec<EnumeratedText<Values>> {
  static std::string TypeName() { return "string"; }
  static void Write(base::json::Writer& w, const EnumeratedText<Values>& v) { w.String(v.value); }
  // Any text is taken, listed or not; ValidateValue compares it with the list later. Mismatches
  // name the type "string".
  static base::Error Read(const base::json::Value& v, EnumeratedText<Values>& out, ReadContext& c) {
    return Codec<std::string>::Read(v, out.value, c);
  }
  static base::Error Decode(base::json::Cursor& in, EnumeratedText<Values>& out, ReadContext& c) {
    return Codec<std::string>::Decode(in, out.value, c);
  }
  static bool IsEmpty(const EnumeratedText<Values>& v) { return v.value.empty(); }
};

// Optional values, held inline or behind a pointer.
template <class O>
requires kIsOptional<O>
struct Codec<O> {
  using T = typename O::value_type;
  static std::string TypeName() { return Codec<T>::TypeName(); }
  static void Write(base::json::Writer& w, const O& v) {
    if (v) {
      Codec<T>::Write(w, *v);
    } else {
      w.Null();
    }
  }
  static base::Error Read(const base::json::Value& v, O& out, ReadContext& c) {
    // Null has to be caught here. Passed on to Fill, it would set the value first, and a codec
    // that ignores null would then leave a present T{} instead of an absent value.
    if (v.is_null()) {
      out.reset();
      return {};
    }
    return Fill(out, c, [&](T& target) { return Codec<T>::Read(v, target, c); });
  }
  static base::Error Decode(base::json::Cursor& in, O& out, ReadContext& c) {
    if (in.Peek() == base::json::Value::Kind::kNull) {
      in.Null();
      out.reset();
      return {};
    }
    return Fill(out, c, [&](T& target) { return DecodeValue(in, target, c); });
  }
  static bool IsEmpty(const O& v) { return !v.has_value(); }

 private:
  // Sets the value and reads into it. A record behind a pointer that was
  // unset, read from an object without a member of its fields ({}), shares
  // the empty record instead.
  template <class ReadInto>
  static base::Error Fill(O& out, ReadContext& c, ReadInto read) {
    if constexpr (std::is_same_v<O, Boxed<T>> && Record<T>) {
      if (!out) {
        // The count goes up for each member that matches a field. If it is 3 before the read and
        // still 3 after it, as for {} or an object of unknown members alone, the new record is
        // swapped for the shared one; at 4 it stays. A value of the wrong type also leaves the
        // count alone, so the member ends up set and empty, with the error returned.
        const size_t filled = c.filled;
        base::Error e = read(out.emplace());
        if (c.filled == filled) out.SetEmpty();
        return e;
      }
    }
    // A value already present is read into, not replaced, so record fields the JSON does not
    // mention keep what they held. For a Boxed that shares the empty value, the non-const `*out`
    // first gives it one of its own.
    if (!out) out.emplace();
    return read(*out);
  }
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
    // Each element starts as T{}, and for plain types null leaves it so: [1,null,3] read as int64
    // gives 1, 0, 3.
    std::vector<T> items(v.items().size());
    base::Error first;
    for (size_t i = 0; i < items.size(); ++i) {
      base::Error e = Codec<T>::Read(v.items()[i], items[i], c);
      // A failed element keeps its place and the rest are still read, so positions match the JSON:
      // [1,"x",3] gives 1, 0, 3 and the mismatch for "x".
      if (e && !first) first = std::move(e);
    }
    // Replaces the old list even when an element failed; a value that is no array returned above
    // with the list untouched.
    out = std::move(items);
    return first;
  }
  static base::Error Decode(base::json::Cursor& in, std::vector<T>& out, ReadContext& c) {
    const base::json::Value::Kind kind = in.Peek();
    if (kind == base::json::Value::Kind::kNull) {
      in.Null();
      out.clear();
      return {};
    }
    if (kind != base::json::Value::Kind::kArray) return c.Mismatch(in, TypeName());
    std::vector<T> items;
    base::Error first;
    in.BeginArray();
    while (in.NextItem()) {
      base::Error e = DecodeValue(in, items.emplace_back(), c);
      if (e && !first) first = std::move(e);
    }
    out = std::move(items);
    return first;
  }
  static bool IsEmpty(const std::vector<T>& v) { return v.empty(); }
};

template <class T>
struct Codec<std::map<std::string, T>> {
  static std::string TypeName() { return "map[string]" + Codec<T>::TypeName(); }
  static void Write(base::json::Writer& w, const std::map<std::string, T>& v) {
    w.BeginObject();
    // A std::map iterates in byte order of its keys, so the members come out sorted whatever
    // `sort_keys` says.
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
    base::Error first;
    for (const auto& [key, member] : v.members()) {
      // Each value is read into a new T and replaces the old entry whole, but entries the JSON
      // does not name stay. A map holding a=1, b=2 that reads {"b":3,"c":4} ends as a=1, b=3, c=4,
      // where a list would have been replaced.
      T item{};
      base::Error e = Codec<T>::Read(member, item, c);
      if (e && !first) first = std::move(e);
      out.insert_or_assign(key, std::move(item));
    }
    return first;
  }
  // A map that repeats a key is read again as the tree holds it: each key
  // once, at its first place, with its later value.
  static base::Error Decode(base::json::Cursor& in, std::map<std::string, T>& out, ReadContext& c) {
    const base::json::Value::Kind kind = in.Peek();
    if (kind == base::json::Value::Kind::kNull) {
      in.Null();
      out.clear();
      return {};
    }
    if (kind != base::json::Value::Kind::kObject) return c.Mismatch(in, TypeName());
    std::map<std::string, T> read;
    base::Error first;
    bool repeated = false;
    const base::json::Cursor::Place start = in.Here();
    in.BeginObject();
    std::string_view key;
    while (in.NextMember(key)) {
      // After the first repeat nothing more is looked up or decoded: `fresh` is false for the
      // remaining members, and they are skipped to reach the object's end.
      const auto [at, fresh] =
          repeated ? std::pair(read.end(), false) : read.try_emplace(std::string(key));
      if (!fresh) {
        repeated = true;
        in.Skip();
        continue;
      }
      base::Error e = DecodeValue(in, at->second, c);
      if (e && !first) first = std::move(e);
    }
    // For {"a":1,"b":2,"a":3} the first pass stops decoding at the second "a", and the second pass
    // gives a=3, b=2. What the first pass read is dropped, failures included, because a value that
    // failed may be one that a later value replaces. With a cursor that has refused there is no
    // second pass.
    if (repeated && !in.refused()) {
      read.clear();
      first = {};
      in.ReadMembersAgain(
          start, [](std::string_view) { return true; },
          [&](std::string_view k) {
            T item{};
            base::Error e = DecodeValue(in, item, c);
            if (e && !first) first = std::move(e);
            read.insert_or_assign(std::string(k), std::move(item));
          });
    }
    // Merged as in Read, so entries under other keys stay in `out`.
    for (auto& [k, item] : read) out.insert_or_assign(k, std::move(item));
    return first;
  }
  static bool IsEmpty(const std::map<std::string, T>& v) { return v.empty(); }
};

template <Record R>
struct Codec<R> {
  static std::string TypeName() { return std::string(DescriptorOf<R>().name()); }
  // The record passes as a void pointer beside its descriptor; the two must belong to the same
  // type, as the functions behind them cannot check it.
  static void Write(base::json::Writer& w, const R& v) { WriteRecord(DescriptorOf<R>(), &v, w); }
  static base::Error Read(const base::json::Value& v, R& out, ReadContext& c) {
    return ReadRecord(DescriptorOf<R>(), &out, v, c);
  }
  static base::Error Decode(base::json::Cursor& in, R& out, ReadContext& c) {
    return DecodeRecord(DescriptorOf<R>(), &out, in, c);
  }
  static bool IsEmpty(const R& v) { return IsZeroRecord(DescriptorOf<R>(), &v); }
};

// ---------------------------------------------------------------------------
// Validation of the types that have it: records, list types, map types and
// text types. Other values pass.

template <class T>
base::Error ValidateValue(const T& v, const FormatRegistry& formats) {
  // Takes the types that no overload below fits better, so numbers and plain strings come back
  // with no failure.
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
  // The match is exact, and an empty text is compared like any other, so it fails unless the list
  // holds it.
  const std::vector<std::string>& values = Values::Get();
  for (const std::string& allowed : values) {
    if (allowed == v.value) return {};
  }
  // The name is empty because a value does not know the key it stands under; NameTextFailure can
  // put one in afterwards.
  return EnumFailure("", v.value, values);
}

// An absent value passes; a present one is checked as its type.
template <class T>
base::Error ValidateValue(const std::optional<T>& v, const FormatRegistry& formats) {
  return v ? ValidateValue(*v, formats) : base::Error();
}
template <class T>
base::Error ValidateValue(const Boxed<T>& v, const FormatRegistry& formats) {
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
      // In a map of records, {"k":{}} is a missing value, since every field is zero. In a map of
      // optional records it is present, because IsEmpty then asks only whether the value is set,
      // and it goes on to its own checks.
      if (Codec<T>::IsEmpty(item)) return RequiredFailure(key);
      if (base::Error e = ValidateValue(item, formats)) return e;
    }
  }
  (void)formats;
  return {};
}

}  // namespace base::record
