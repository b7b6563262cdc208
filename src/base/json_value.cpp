/*
 * Makes JSON values, turns the text of numbers into machine numbers, and finds or changes the
 * members of objects. A number is held as text alone, so every conversion parses it again, and the
 * same free functions serve a Value and a bare text. Members stay in a vector in their order and
 * are found by scanning; an index of positions helps only while a reader fills a large object.
 */
#include "base/json_value.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/json_writer.hpp"
#include "base/strings.hpp"

namespace base::json {

Value Value::Bool(bool b) {
  Value v;
  v.kind_ = Kind::kBool;
  v.bool_ = b;
  return v;
}

Value Value::NumberText(std::string text) {
  Value v;
  v.kind_ = Kind::kNumber;
  v.text_ = std::move(text);
  return v;
}

// An infinity or NaN becomes text ending in "inf" or "nan", which is no JSON number; Writer::Write
// looks for these endings and reports an error.
Value Value::Number(double d) { return NumberText(FormatNumber(d)); }

Value Value::Integer(int64_t i) { return NumberText(std::to_string(i)); }

Value Value::String(std::string s) {
  Value v;
  v.kind_ = Kind::kString;
  v.text_ = std::move(s);
  return v;
}

Value Value::MakeArray() { return MakeArray(Array()); }

Value Value::MakeArray(Array items) {
  Value v;
  v.kind_ = Kind::kArray;
  v.items_ = std::move(items);
  return v;
}

Value Value::MakeObject() { return MakeObject(Object()); }

Value Value::MakeObject(Object members) {
  Value v;
  v.kind_ = Kind::kObject;
  v.members_ = std::move(members);
  return v;
}

namespace {

// Goes by spelling, not value: "2.0" and "1e3" are whole numbers, yet both integer conversions
// give nothing for them.
bool IsIntegerText(std::string_view t) { return t.find_first_of(".eE") == std::string_view::npos; }

// Objects up to this size find a repeated key by a scan.
constexpr size_t kScanLimit = 16;

}  // namespace

std::optional<int64_t> NumberAsInt64(std::string_view text) {
  if (!IsIntegerText(text)) return std::nullopt;
  int64_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be used and fit: "9223372036854775808", one past the largest int64_t,
  // gives nothing, as does an empty text.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}

std::optional<uint64_t> NumberAsUint64(std::string_view text) {
  // The sign alone rules a text out, so "-0" gives nothing here while NumberAsInt64 reads it as 0.
  if (!IsIntegerText(text) || text.starts_with('-')) return std::nullopt;
  uint64_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}

std::optional<double> NumberAsDouble(std::string_view text) {
  double out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // An out-of-range number still moves `end` past its digits, so this test catches only trailing
  // or unreadable text.
  if (end != text.data() + text.size()) return std::nullopt;
  // Underflow rounds to zero as other readers do; overflow is a failure.
  if (ec == std::errc::result_out_of_range) {
    errno = 0;
    // from_chars reports both extremes alike and leaves `out` unset; strtod tells them apart:
    // "1e-400" comes back as 0, "1e400" as infinity.
    double d = std::strtod(std::string(text).c_str(), nullptr);
    if (std::isinf(d)) return std::nullopt;
    return d;
  }
  if (ec != std::errc()) return std::nullopt;
  return out;
}

std::optional<int64_t> Value::AsInt64() const {
  if (kind_ != Kind::kNumber) return std::nullopt;
  return NumberAsInt64(text_);
}

std::optional<uint64_t> Value::AsUint64() const {
  if (kind_ != Kind::kNumber) return std::nullopt;
  return NumberAsUint64(text_);
}

std::optional<double> Value::AsDouble() const {
  if (kind_ != Kind::kNumber) return std::nullopt;
  return NumberAsDouble(text_);
}

// `at` stays at members.size() when the key is new. The index holds positions, so one MemberPlaces
// must serve one list, with nothing removed or reordered between calls.
void MemberPlaces::Put(Value::Object& members, std::string key, Value v) {
  size_t at = members.size();
  if (members.size() <= kScanLimit) {
    for (size_t i = 0; i < members.size(); ++i) {
      if (members[i].first == key) {
        at = i;
        break;
      }
    }
  } else {
    if (places_.empty()) {
      // Built once, on the first call that finds 17 members.
      for (size_t i = 0; i < members.size(); ++i) places_.emplace(members[i].first, i);
    }
    const auto it = places_.find(key);
    if (it != places_.end()) at = it->second;
  }
  if (at < members.size()) {
    members[at].second = std::move(v);
    return;
  }
  // Must come before the next line, which moves `key` away.
  if (!places_.empty()) places_.emplace(key, at);
  members.emplace_back(std::move(key), std::move(v));
}

const Value* Value::Find(std::string_view key) const {
  if (kind_ != Kind::kObject) return nullptr;
  for (const auto& [k, v] : members_) {
    if (k == key) return &v;
  }
  return nullptr;
}

const Value* Value::FindFolded(std::string_view key) const {
  if (const Value* exact = Find(key)) return exact;
  if (kind_ != Kind::kObject) return nullptr;
  const Value* found = nullptr;
  for (const auto& [k, v] : members_) {
    // No break, so that a later match replaces an earlier one.
    if (EqualFoldAscii(k, key)) found = &v;
  }
  return found;
}

void Value::Set(std::string key, Value v) {
  kind_ = Kind::kObject;
  for (auto& [k, existing] : members_) {
    if (k == key) {
      existing = std::move(v);
      return;
    }
  }
  members_.emplace_back(std::move(key), std::move(v));
}

bool Value::Erase(std::string_view key) {
  for (auto it = members_.begin(); it != members_.end(); ++it) {
    if (it->first == key) {
      members_.erase(it);
      return true;
    }
  }
  return false;
}

// Numbers compare by text and members by order, so "1" differs from "1.0".
bool Value::operator==(const Value& other) const {
  return kind_ == other.kind_ && bool_ == other.bool_ && text_ == other.text_ &&
         items_ == other.items_ && members_ == other.members_;
}

std::string KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::kNull:
      return "<nil>";
    case Value::Kind::kBool:
      return "bool";
    case Value::Kind::kNumber:
      return "float64";
    case Value::Kind::kString:
      return "string";
    case Value::Kind::kArray:
      return "[]interface {}";
    case Value::Kind::kObject:
      return "map[string]interface {}";
  }
  return "<nil>";
}

}  // namespace base::json
