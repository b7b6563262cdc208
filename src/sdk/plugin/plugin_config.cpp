/*
 * Keeps a plugin's settings as one map of JSON values, loaded from the persistor on first use and
 * saved after each change. A getter copies the value out through Lookup, tries a conversion, and
 * lets Converted choose between the default, the converted value and a type error. Set and Erase
 * both go through Write, which changes the map first and then saves that one key. lock_ guards the
 * map: lookups share it, while a write holds it alone until the save is done. Numbers are turned
 * into 64-bit floats on both ways in, from the file and from Set.
 */
#include "sdk/plugin/plugin_config.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "base/format.hpp"
#include "base/json_reader.hpp"
#include "base/json_writer.hpp"
#include "base/strings.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "sdk/i18n/translate.hpp"
#include "sdk/skyrel/models/models.hpp"

namespace sdk::plugin {
namespace {

constexpr int64_t kMinInt = INT64_MIN;
constexpr int64_t kMaxInt = INT64_MAX;

// Numbers are held as 64-bit floats, as the store has always read them.
base::Error HoldNumbersAsFloats(Value& v) {
  if (v.is_number()) {
    // A number that gives no double fails the whole value. Numbers visited earlier are already
    // replaced by then, so callers pass a value of their own and drop it on error.
    std::optional<double> d = v.AsDouble();
    if (!d)
      return base::Error::New("json: cannot unmarshal number " + v.text() + " into a float64");
    // Integers beyond 2^53 may lose their last digits here: 9007199254740993 is held as
    // 9007199254740992.
    v = Value::Number(*d);
  }
  for (Value& item : v.items()) {
    if (base::Error e = HoldNumbersAsFloats(item)) return e;
  }
  for (auto& member : v.members()) {
    if (base::Error e = HoldNumbersAsFloats(member.second)) return e;
  }
  return {};
}

// Digits of `base` only, at least one; the value must fit with its sign.
std::optional<int64_t> ParseDigits(std::string_view digits, int base, bool negative) {
  // Reached with no digits for "", "-" and "0x", once the sign and prefix are cut off.
  if (digits.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  // Parsing into an unsigned type leaves no room for a second sign, so "--5" fails; the check of
  // `end` turns away trailing text such as "12a".
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // The negative side reaches one further: "-9223372036854775808" converts, while the same digits
  // without the sign do not.
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(kMaxInt);
  if (magnitude > limit) return std::nullopt;
  // The negation is done unsigned, where it wraps, because 2^63 has no positive int64_t to negate.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// An optional sign, then hexadecimal digits after "0x", octal digits after a
// leading "0", else decimal digits.
std::optional<int64_t> ParseInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    return ParseDigits(s.substr(2), 16, negative);
  }
  // A lone "0" is left to the decimal case. "-010" gives -8, and "08" gives nothing because 8 is
  // not an octal digit.
  if (s.size() >= 2 && s[0] == '0') return ParseDigits(s.substr(1), 8, negative);
  return ParseDigits(s, 10, negative);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number with optional sign, fraction and exponent, or inf,
// infinity or nan in any case. Too large fails; too small is zero.
std::optional<double> ParseFloat(std::string_view s) {
  std::string_view body = s;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  const std::string lower = base::ToLowerAscii(body);
  if (lower == "inf" || lower == "infinity") return negative ? -INFINITY : INFINITY;
  if (lower == "nan") return NAN;
  // The form is checked by hand before strtod sees it, since strtod would also take leading white
  // space, hexadecimal such as "0x10", and a number followed by other text.
  size_t i = 0;
  size_t digits = 0;
  while (i < body.size() && IsDigit(body[i])) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && IsDigit(body[i])) ++i, ++digits;
  }
  // Digits are counted on both sides of the point, so "5." and ".5" pass while "." and a bare sign
  // fail.
  if (digits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    const size_t exponent_start = i;
    while (i < body.size() && IsDigit(body[i])) ++i;
    // An exponent mark needs digits after it: "1e" and "1e+" fail.
    if (i == exponent_start) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;
  // strtod needs a terminated string, which a view does not promise. The copy is of `s`, not
  // `body`, so the sign is still there.
  const std::string text(s);
  const double d = std::strtod(text.c_str(), nullptr);
  // The spelled-out infinities have returned above, so an infinite result here means overflow, as
  // for "1e999".
  if (std::isinf(d)) return std::nullopt;
  return d;
}

// Only these exact spellings count: "tRUE" and "yes" give nothing.
std::optional<bool> ParseWord(std::string_view s) {
  for (const char* word : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (s == word) return true;
  }
  for (const char* word : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (s == word) return false;
  }
  return std::nullopt;
}

template <class T>
using Converter = std::optional<T> (*)(const Value&);

// Each element by `convert`; a null element gives `null_as`, or fails when
// there is none.
template <class T>
std::optional<std::vector<T>> EachItem(const Value& v, Converter<T> convert,
                                       std::optional<T> null_as) {
  if (!v.is_array()) return std::nullopt;
  std::vector<T> out;
  for (const Value& item : v.items()) {
    std::optional<T> converted = item.is_null() ? null_as : convert(item);
    // One element that does not convert fails the whole list; no partial list is returned.
    if (!converted) return std::nullopt;
    out.push_back(std::move(*converted));
  }
  return out;
}

// `stored` is the whole value under the key, so for a list or map the message tells the kind of
// the container, not of the element that failed.
base::Error InvalidType(const std::string& key, const char* expected, const Value& stored) {
  return base::Error::Make<PluginConfigInvalidTypeError>(key, expected, stored);
}

// The getter's rule: absent or null gives the default; a value that does not
// convert fails.
template <class T>
base::Result<T> Converted(const std::string& key, const Value& stored, T default_value,
                          const char* expected, std::optional<T> converted) {
  // Null must be tested before `converted`: the conversions give nothing for null too, and an
  // absent key would otherwise end as a type error. A stored empty string is not null, so GetInt
  // fails on it instead of giving the default.
  if (stored.is_null()) return default_value;
  if (converted) return std::move(*converted);
  return InvalidType(key, expected, stored);
}

}  // namespace

std::string PluginConfigInvalidTypeError::Text() const {
  return base::Format(
      "plugin config: invalid type of value for key '%s', expected type %s, but got %s",
      {Key, ExpectedType, base::json::KindName(StoredValue.kind())});
}

std::optional<std::string> ToText(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kBool:
      return v.bool_value() ? "true" : "false";
    case Value::Kind::kNumber:
      return base::json::FormatPositional(v.AsDouble().value_or(0));
    case Value::Kind::kString:
      return v.text();
    default:
      return std::nullopt;
  }
}

// A stored number is not a bool: the string "1" gives true, the number 1 gives nothing.
std::optional<bool> ToBool(const Value& v) {
  if (v.is_bool()) return v.bool_value();
  if (v.is_string()) return ParseWord(v.text());
  return std::nullopt;
}

std::optional<int64_t> ToInt(const Value& v) {
  if (v.is_string()) return ParseInteger(v.text());
  if (!v.is_number()) return std::nullopt;
  // Numbers lose their fraction towards zero, 3.9 giving 3 and -3.9 giving -3, whereas the string
  // "3.9" fails in ParseInteger.
  const double d = std::trunc(v.AsDouble().value_or(0));
  // Outside the 64-bit range a number has no integer value to give.
  if (!(d >= static_cast<double>(kMinInt) && d < -static_cast<double>(kMinInt))) {
    // The upper bound is 2^63, exclusive, written as the negated minimum because kMaxInt itself
    // rounds up to 2^63 as a double. Testing for "not inside" also turns away NaN, which fails
    // both comparisons.
    return std::nullopt;
  }
  return static_cast<int64_t>(d);
}

std::optional<double> ToFloat(const Value& v) {
  if (v.is_number()) return v.AsDouble();
  if (v.is_string()) return ParseFloat(v.text());
  return std::nullopt;
}

Value pluginConfig::Document::AsObject() const {
  return Value::MakeObject(Value::Object(members.begin(), members.end()));
}

base::Result<std::string> pluginConfig::Document::Marshal() const {
  const Value object = AsObject();
  base::json::WriteOptions options;
  options.indent = 2;
  options.sort_keys = true;
  return base::json::Write(object, options);
}

base::Error pluginConfig::Document::Unmarshal(std::string_view bytes) {
  base::Result<Value> document = base::json::Read(bytes);
  if (!document.ok()) return document.error();
  // A document that is just null counts as having no members and is not an error.
  if (document.value().is_null()) return {};
  if (!document.value().is_object()) {
    return base::record::Mismatch(document.value(), "map[string]interface {}",
                                  skyrel::models::kFrameworkWording);
  }
  // Done before the merge below, so a number that does not fit leaves `members` untouched.
  if (base::Error e = HoldNumbersAsFloats(document.value())) return e;
  // This merges: keys already in `members` but not in the bytes stay.
  for (auto& [key, value] : document.value().members()) members[key] = std::move(value);
  return {};
}

pluginConfig::pluginConfig(std::unique_ptr<const skyrel::configuration::Persistor> persistor)
    : persistor_(std::move(persistor)) {}

// Callers hold lock_, and Lookup holds it only shared, so it is initOnce_ that keeps the load from
// running again with each operation.
void pluginConfig::EnsureLoaded() {
  initOnce_.Run([this] {
    if (base::Error e = persistor_->Load(data_)) {
      // Recorded before the stop, since Write consults it before it touches the file.
      load_error_ = e;
      platform::Stop(e.Text(), 2);
    }
  });
}

Value pluginConfig::Lookup(const std::string& key) {
  std::shared_lock<std::shared_mutex> lock(lock_);
  EnsureLoaded();
  auto it = data_.members.find(key);
  // The result is a copy taken under the lock, so getters convert it after the lock is released. A
  // missing key and a stored null look the same from here on.
  return it == data_.members.end() ? Value::Null() : it->second;
}

base::Error pluginConfig::Write(skyrel::configuration::KeyChange change) {
  namespace configuration = skyrel::configuration;
  // File bytes read during a save pass through a fresh Document, so they get the same checks and
  // float numbers as data_. Names are matched by case, as in the map, where "Key" and "key" are
  // two entries.
  static const configuration::LoadRules kLoadRules = {
      .read = [](std::string_view bytes) -> base::Result<Value> {
        Document document;
        if (base::Error e = document.Unmarshal(bytes)) return e;
        return document.AsObject();
      },
      .names_fold_case = false,
      .stamp = std::nullopt,
  };
  // Held until the save returns, so changes reach memory and file in the same order; lookups wait
  // meanwhile.
  std::unique_lock<std::shared_mutex> lock(lock_);
  EnsureLoaded();
  // No value means erase. A null passed to Set is still a value: the key stays in the map holding
  // null, and the getters treat it as absent.
  if (change.value) {
    data_.members[change.key] = *change.value;
  } else {
    data_.members.erase(change.key);
  }
  const std::span<const configuration::KeyChange> changes(&change, 1);
  auto unable = [](const base::Error& e) {
    return platform::Restated(e, i18n::SDKTranslate("Unable to save plugin config: ") + e.Text());
  };
  // A file that could not be loaded is never replaced.
  if (load_error_) return unable(configuration::NotSaved(load_error_, changes));
  if (base::Error e = configuration::SaveKeys(*persistor_, kLoadRules, data_.AsObject(), changes)) {
    return unable(e);
  }
  return {};
}

Value pluginConfig::Get(const std::string& key) { return Lookup(key); }

Value pluginConfig::GetWithDefault(const std::string& key, const Value& default_value) {
  Value stored = Lookup(key);
  return stored.is_null() ? default_value : stored;
}

base::Result<std::string> pluginConfig::GetString(const std::string& key) {
  return GetStringWithDefault(key, "");
}
base::Result<std::string> pluginConfig::GetStringWithDefault(const std::string& key,
                                                             const std::string& default_value) {
  Value stored = Lookup(key);
  return Converted(key, stored, default_value, "string", ToText(stored));
}

base::Result<bool> pluginConfig::GetBool(const std::string& key) {
  return GetBoolWithDefault(key, false);
}
base::Result<bool> pluginConfig::GetBoolWithDefault(const std::string& key, bool default_value) {
  Value stored = Lookup(key);
  return Converted(key, stored, default_value, "bool", ToBool(stored));
}

base::Result<int64_t> pluginConfig::GetInt(const std::string& key) {
  return GetIntWithDefault(key, 0);
}
base::Result<int64_t> pluginConfig::GetIntWithDefault(const std::string& key,
                                                      int64_t default_value) {
  Value stored = Lookup(key);
  return Converted(key, stored, default_value, "int", ToInt(stored));
}

base::Result<double> pluginConfig::GetFloat(const std::string& key) {
  return GetFloatWithDefault(key, 0.0);
}
base::Result<double> pluginConfig::GetFloatWithDefault(const std::string& key,
                                                       double default_value) {
  Value stored = Lookup(key);
  return Converted(key, stored, default_value, "float", ToFloat(stored));
}

base::Result<std::vector<std::string>> pluginConfig::GetStringSlice(const std::string& key) {
  Value stored = Lookup(key);
  return Converted<std::vector<std::string>>(key, stored, {}, "[]string",
                                             EachItem<std::string>(stored, ToText, std::string()));
}

base::Result<std::vector<int64_t>> pluginConfig::GetIntSlice(const std::string& key) {
  Value stored = Lookup(key);
  // Elements follow the rules of ToInt: [1.5, "0x10"] gives {1, 16}, while [1, null] is a type
  // error.
  return Converted<std::vector<int64_t>>(key, stored, {}, "[]int",
                                         EachItem<int64_t>(stored, ToInt, std::nullopt));
}

base::Result<std::vector<double>> pluginConfig::GetFloatSlice(const std::string& key) {
  Value stored = Lookup(key);
  return Converted<std::vector<double>>(key, stored, {}, "[]float64",
                                        EachItem<double>(stored, ToFloat, std::nullopt));
}

base::Result<Value::Array> pluginConfig::GetSlice(const std::string& key) {
  Value stored = Lookup(key);
  std::optional<Value::Array> items;
  // Elements are not converted, so nulls and mixed kinds pass; only a value that is not a list
  // fails.
  if (stored.is_array()) items = stored.items();
  return Converted<Value::Array>(key, stored, {}, "[]interface{}", std::move(items));
}

base::Result<std::map<std::string, Value>> pluginConfig::GetStringMap(const std::string& key) {
  Value stored = Lookup(key);
  std::optional<std::map<std::string, Value>> members;
  if (stored.is_object()) members.emplace(stored.members().begin(), stored.members().end());
  return Converted<std::map<std::string, Value>>(key, stored, {}, "map[string]interface{}",
                                                 std::move(members));
}

base::Result<std::map<std::string, std::string>> pluginConfig::GetStringMapString(
    const std::string& key) {
  Value stored = Lookup(key);
  std::optional<std::map<std::string, std::string>> texts;
  if (stored.is_object()) {
    texts.emplace();
    for (const auto& [k, v] : stored.members()) {
      // A null member becomes an empty string, as in GetStringSlice.
      std::optional<std::string> text = v.is_null() ? std::string() : ToText(v);
      if (!text) {
        // A nested list or object has no text. Dropping the members gathered so far makes
        // Converted report a type error instead of returning part of the map.
        texts.reset();
        break;
      }
      (*texts)[k] = std::move(*text);
    }
  }
  return Converted<std::map<std::string, std::string>>(key, stored, {}, "map[string]string",
                                                       std::move(texts));
}

bool pluginConfig::Exists(const std::string& key) { return !Lookup(key).is_null(); }

base::Error pluginConfig::Set(const std::string& key, const Value& value) {
  // The conversion works in place, hence the copy. If it fails, Set returns before Write, and
  // neither memory nor file changes.
  Value held = value;
  if (base::Error e = HoldNumbersAsFloats(held)) return e;
  return Write({key, std::move(held)});
}

base::Error pluginConfig::Erase(const std::string& key) { return Write({key, std::nullopt}); }

}  // namespace sdk::plugin
