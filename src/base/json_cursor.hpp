#pragma once

#include <bitset>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/json_reader.hpp"
#include "base/json_value.hpp"

namespace base::json {

// Reads one JSON text value by value, as its caller asks, with no tree. It
// takes what Read takes and reads it the same: bytes that are not UTF-8 and
// surrogate escapes without their partner as U+FFFD, numbers by their text.
// What it does not take (a syntax error, a number beyond a double, nesting
// beyond kMaxDepth), and any shape that its caller leaves to the tree reader
// (Refuse), stops it: every later call does nothing and `refused()` holds.
// The text is then read by Read, which gives the same values or the error.
//
// Each value must be consumed whole: by its own call, by Skip or by
// ReadValue; an array by NextItem and its items until NextItem is false, an
// object by NextMember and its values likewise.
// The value of the "\uXXXX" escape at `at` (the backslash), or -1.
int EscapedUnitAt(std::string_view text, size_t at);

class Cursor {
 public:
  explicit Cursor(std::string_view text);

  // The kind of the next value; refuses where no value starts.
  Value::Kind Peek();
  void Refuse() { refused_ = true; }
  bool refused() const { return refused_; }

  void Null();
  bool Bool();
  // The number's text, as it stands in the input.
  std::string_view Number();
  void String(std::string& out);
  void BeginObject();
  // The next member's key (valid until the next call), or false at the end.
  bool NextMember(std::string_view& key);
  void BeginArray();
  // Whether an item follows.
  bool NextItem();
  void Skip();
  // The next value as a tree, as Read builds it.
  void ReadValue(Value& out);
  // After the top value: true when what follows it may follow it.
  bool End(bool first_value_only);

  // Where the cursor stands before a value, to read it again from there.
  struct Place {
    size_t pos;
    size_t depth;
    bool first;
  };
  Place Here() const { return {pos_, depth_, first_}; }
  // Reads the members of the object at `start`, read once already, again as
  // Read holds them: each key once, at its first place, with its last
  // value. `read` is given each key that `wanted` takes and consumes its
  // value; the other values are skipped. Ends past the object.
  void ReadMembersAgain(const Place& start, const std::function<bool(std::string_view)>& wanted,
                        const std::function<void(std::string_view)>& read);

 private:
  void SkipSpace();
  bool Expect(char c);
  // Reads a string at the opening quote; a string without escapes or
  // mended bytes is given as a view into the text.
  std::string_view StringView(std::string& scratch);
  bool Escape(std::string& out);
  void Open(char c);
  void Close();
  void Return(const Place& place);
  // Steps to the next member or item of the open container, or past its
  // `close`: false there.
  bool Step(char close);

  std::string_view text_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  // Whether the container just opened has had no member or item yet.
  bool first_ = false;
  // Whether each open level is an object rather than an array.
  std::bitset<kMaxDepth + 1> in_object_;
  bool refused_ = false;
  std::string key_;
};

}  // namespace base::json
