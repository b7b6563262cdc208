#include "base/record/codec.hpp"

namespace base::record {
namespace {

// Numbers of an open value read as 64-bit floats.
base::Error NumbersAsFloat(base::json::Value& v, const ReadContext& c) {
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

}  // namespace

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
  base::Result<base::DateTime> t = base::DateTime::Parse(v.text());
  if (!t.ok()) return t.error;
  out = t.value;
  return {};
}

base::Error Codec<base::json::Value>::Read(const base::json::Value& v, base::json::Value& out,
                                           ReadContext& c) {
  base::json::Value value = v;
  if (c.open_numbers_as_float) {
    if (base::Error e = NumbersAsFloat(value, c)) return e;
  }
  out = std::move(value);
  return {};
}

}  // namespace base::record
