#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace base::json {

// A JSON value as it was read: numbers keep their source text, objects keep
// their members in order (a repeated key keeps its first place and takes the
// later value).
class Value {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  using Array = std::vector<Value>;
  using Member = std::pair<std::string, Value>;
  using Object = std::vector<Member>;

  Value() = default;  // null
  static Value Null() { return Value(); }
  static Value Bool(bool b);
  // `text` must be a JSON number.
  static Value NumberText(std::string text);
  static Value Number(double d);  // shortest text that reads back to d
  static Value Integer(int64_t i);
  static Value String(std::string s);
  // Overloads, not default arguments: clang checks a default argument "{}"
  // of a list of Value while Value is incomplete, and from then on takes
  // Value for a type without a default constructor.
  static Value MakeArray();
  static Value MakeArray(Array items);
  static Value MakeObject();
  static Value MakeObject(Object members);

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::kNull; }
  bool is_bool() const { return kind_ == Kind::kBool; }
  bool is_number() const { return kind_ == Kind::kNumber; }
  bool is_string() const { return kind_ == Kind::kString; }
  bool is_array() const { return kind_ == Kind::kArray; }
  bool is_object() const { return kind_ == Kind::kObject; }

  bool bool_value() const { return bool_; }
  // The number's source text, or the string's content.
  const std::string& text() const { return text_; }
  const Array& items() const { return items_; }
  Array& items() { return items_; }
  const Object& members() const { return members_; }
  Object& members() { return members_; }

  // Number conversions. Integers are strict: no fraction, no exponent, in range.
  std::optional<int64_t> AsInt64() const;
  std::optional<uint64_t> AsUint64() const;
  // Fails for a number outside the range of a double.
  std::optional<double> AsDouble() const;

  // Object access.
  const Value* Find(std::string_view key) const;
  // By key, else by key without regard to ASCII letter case (the last
  // case-insensitive match wins, as the later of equal members does).
  const Value* FindFolded(std::string_view key) const;
  // Sets a member: replaces the value of an existing key in place, else appends.
  void Set(std::string key, Value v);
  bool Erase(std::string_view key);

  bool operator==(const Value& other) const;

 private:
  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  std::string text_;
  Array items_;
  Object members_;
};

// The members of an object as a reader meets them: a repeated key keeps its
// first place and takes the later value. Objects beyond a few members find
// a repeated key by an index of their keys rather than a scan.
class MemberPlaces {
 public:
  void Put(Value::Object& members, std::string key, Value v);

 private:
  std::unordered_map<std::string, size_t> places_;
};

// Conversions of a number's text, as Value's of a number.
std::optional<int64_t> NumberAsInt64(std::string_view text);
std::optional<uint64_t> NumberAsUint64(std::string_view text);
std::optional<double> NumberAsDouble(std::string_view text);

// Kinds as the system names them in messages ("bool", "float64", "string",
// "[]interface {}", "map[string]interface {}"; "<nil>" for null).
std::string KindName(Value::Kind kind);

}  // namespace base::json
