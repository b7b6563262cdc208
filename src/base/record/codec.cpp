/*
 * Reads JSON numbers, durations, date-times and open values into their C++ types along two routes,
 * from a tree value (Read) and straight from a cursor (Decode). The number codecs on each route
 * share one template and differ just in the conversion they pass to it, so null and mismatches are
 * handled alike. `out` is assigned after the conversion has succeeded, so a failed read leaves the
 * old value. Open values are built whole in a local first for the same reason.
 */
#include "base/record/codec.hpp"

namespace base::record {
namespace {

// Numbers of an open value read as 64-bit floats.
base::Error NumbersAsFloat(base::json::Value& v, const ReadContext& c) {
  // Changes the tree in place, depth first, and stops at the first number with no double. The
  // numbers before it are rewritten by then, which is why both callers pass a local tree and not
  // `out`.
  if (v.is_number()) {
    const std::optional<double> d = v.AsDouble();
    if (!d) return c.Mismatch(v, "float64");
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

// A value that `convert` takes; null leaves `out` as it was.
template <class T, class Convert>
base::Error ReadConverted(const base::json::Value& v, T& out, ReadContext& c, Convert convert) {
  if (v.is_null()) return {};
  const auto converted = convert(v);
  if (!converted) return c.Mismatch(v, Codec<T>::TypeName());
  out = T(*converted);
  return {};
}

// The cursor's next value as a number that `convert` takes from its text.
template <class T, class Convert>
base::Error DecodeConverted(base::json::Cursor& in, T& out, ReadContext& c, Convert convert) {
  switch (in.Peek()) {
    case base::json::Value::Kind::kNull:
      in.Null();
      return {};
    case base::json::Value::Kind::kNumber: {
      const std::string_view text = in.Number();
      const auto converted = convert(text);
      if (!converted) {
        // in.Number() has already taken the number from the cursor, so the failure is built from
        // its text; the overload that takes the cursor would look at the value after it.
        return c.Mismatch(base::json::Value::Kind::kNumber, text, Codec<T>::TypeName());
      }
      out = T(*converted);
      return {};
    }
    default:
      // This overload also passes over the value, so the caller can go on with the next member or
      // element.
      return c.Mismatch(in, Codec<T>::TypeName());
  }
}

// A failure from Parse goes back as it is, without the field path that Mismatch adds.
base::Error ReadDateTime(std::string_view text, base::DateTime& out) {
  base::Result<base::DateTime> t = base::DateTime::Parse(text);
  if (!t.ok()) return t.error();
  out = t.value();
  return {};
}

}  // namespace

base::Error Codec<double>::Decode(base::json::Cursor& in, double& out, ReadContext& c) {
  return DecodeConverted(in, out, c, base::json::NumberAsDouble);
}

base::Error Codec<int64_t>::Decode(base::json::Cursor& in, int64_t& out, ReadContext& c) {
  return DecodeConverted(in, out, c, base::json::NumberAsInt64);
}

base::Error Codec<uint64_t>::Decode(base::json::Cursor& in, uint64_t& out, ReadContext& c) {
  return DecodeConverted(in, out, c, base::json::NumberAsUint64);
}

base::Error Codec<std::chrono::nanoseconds>::Decode(base::json::Cursor& in,
                                                    std::chrono::nanoseconds& out, ReadContext& c) {
  // The count is read as int64 and then wrapped, so 1500 gives 1500 nanoseconds, while a mismatch
  // names the type "duration".
  return DecodeConverted(in, out, c, base::json::NumberAsInt64);
}

base::Error Codec<base::DateTime>::Decode(base::json::Cursor& in, base::DateTime& out,
                                          ReadContext& c) {
  switch (in.Peek()) {
    case base::json::Value::Kind::kNull:
      in.Null();
      return {};
    case base::json::Value::Kind::kString: {
      std::string text;
      in.String(text);
      return ReadDateTime(text, out);
    }
    default:
      return c.Mismatch(in, TypeName());
  }
}

base::Error Codec<base::json::Value>::Decode(base::json::Cursor& in, base::json::Value& out,
                                             ReadContext& c) {
  // Null has no case of its own: it is stored as a null value, where the other codecs here leave
  // `out` alone.
  base::json::Value value;
  in.ReadValue(value);
  if (c.open_numbers_as_float) {
    if (base::Error e = NumbersAsFloat(value, c)) return e;
  }
  out = std::move(value);
  return {};
}

base::Error Codec<double>::Read(const base::json::Value& v, double& out, ReadContext& c) {
  return ReadConverted(v, out, c, [](const base::json::Value& n) { return n.AsDouble(); });
}

base::Error Codec<int64_t>::Read(const base::json::Value& v, int64_t& out, ReadContext& c) {
  return ReadConverted(v, out, c, [](const base::json::Value& n) { return n.AsInt64(); });
}

base::Error Codec<uint64_t>::Read(const base::json::Value& v, uint64_t& out, ReadContext& c) {
  return ReadConverted(v, out, c, [](const base::json::Value& n) { return n.AsUint64(); });
}

base::Error Codec<std::chrono::nanoseconds>::Read(const base::json::Value& v,
                                                  std::chrono::nanoseconds& out, ReadContext& c) {
  return ReadConverted(v, out, c, [](const base::json::Value& n) { return n.AsInt64(); });
}

base::Error Codec<base::DateTime>::Read(const base::json::Value& v, base::DateTime& out,
                                        ReadContext& c) {
  if (v.is_null()) return {};
  if (!v.is_string()) return c.Mismatch(v, TypeName());
  return ReadDateTime(v.text(), out);
}

base::Error Codec<base::json::Value>::Read(const base::json::Value& v, base::json::Value& out,
                                           ReadContext& c) {
  // A copy, since `v` is const and its numbers may have to be rewritten.
  base::json::Value value = v;
  if (c.open_numbers_as_float) {
    if (base::Error e = NumbersAsFloat(value, c)) return e;
  }
  out = std::move(value);
  return {};
}

}  // namespace base::record
