/*
 * Reads JSON from front to back without building a tree unless ReadValue is asked for one. The
 * caller peeks at the kind, calls the matching reader, and walks a container with BeginObject or
 * BeginArray, then NextMember or NextItem until it returns false. That false means either the end
 * or a refusal: bad input sets refused_, which no reader clears, so one call of End after the walk
 * tells them apart. The readers share depth_ and in_object_ for the open containers and first_ for
 * whether a comma is due.
 */
#include "base/json_cursor.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/strings.hpp"

namespace base::json {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the run of bytes from `at` that a string takes as they are:
// no quotation mark, backslash, control character or byte beyond ASCII.
// Eight bytes are looked at a time.
size_t PlainRun(std::string_view text, size_t at) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x8080808080808080;
  const char* p = text.data();
  size_t i = at;
  while (i + 8 <= text.size()) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    const uint64_t quote = w ^ (kOnes * '"');
    const uint64_t backslash = w ^ (kOnes * '\\');
    // For a byte x, (x - 1) & ~x has its high bit set when x is 0, which the XOR makes of each
    // match. The same trick with 0x20 finds control characters, and w itself marks bytes beyond
    // ASCII. A borrow may mark a neighbour of a hit, but never arises without one, so the word
    // test is exact; the loop below finds the place.
    const uint64_t stop = ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                          ((w - kOnes * 0x20) & ~w) | w;
    if ((stop & kHigh) != 0) break;
    i += 8;
  }
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++i;
  }
  return i - at;
}

}  // namespace

int EscapedUnitAt(std::string_view text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int v = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    v <<= 4;
    if (c >= '0' && c <= '9') {
      v |= c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v |= c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v |= c - 'A' + 10;
    } else {
      return -1;
    }
  }
  return v;
}

Cursor::Cursor(std::string_view text) : text_(text) {
  // A byte order mark at the very start is skipped, as Read skips it.
  if (text_.starts_with("\xef\xbb\xbf")) pos_ = 3;
}

void Cursor::SkipSpace() {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
}

bool Cursor::Expect(char c) {
  SkipSpace();
  if (refused_ || pos_ >= text_.size() || text_[pos_] != c) {
    refused_ = true;
    return false;
  }
  ++pos_;
  return true;
}

// Judges by the first byte and consumes nothing but space, so "nul" passes as kNull here and is
// refused by Null. A refusal also returns kNull.
Value::Kind Cursor::Peek() {
  SkipSpace();
  if (!refused_ && pos_ < text_.size()) {
    const char c = text_[pos_];
    switch (c) {
      case 'n':
        return Value::Kind::kNull;
      case 't':
      case 'f':
        return Value::Kind::kBool;
      case '"':
        return Value::Kind::kString;
      case '[':
        return Value::Kind::kArray;
      case '{':
        return Value::Kind::kObject;
      default:
        if (c == '-' || IsDigit(c)) return Value::Kind::kNumber;
    }
  }
  refused_ = true;
  return Value::Kind::kNull;
}

void Cursor::Null() {
  SkipSpace();
  if (!refused_ && text_.substr(pos_, 4) == "null") {
    pos_ += 4;
    return;
  }
  refused_ = true;
}

bool Cursor::Bool() {
  SkipSpace();
  if (refused_) return false;
  if (text_.substr(pos_, 4) == "true") {
    pos_ += 4;
    return true;
  }
  if (text_.substr(pos_, 5) == "false") {
    pos_ += 5;
    return false;
  }
  refused_ = true;
  return false;
}

std::string_view Cursor::Number() {
  SkipSpace();
  const size_t start = pos_;
  const size_t n = text_.size();
  auto digits = [&] {
    const size_t from = pos_;
    while (pos_ < n && IsDigit(text_[pos_])) ++pos_;
    return pos_ > from;
  };
  if (pos_ < n && text_[pos_] == '-') ++pos_;
  bool ok = !refused_ && pos_ < n;
  // A leading zero stands alone: in 012 the number ends after the 0, and the next call meets the
  // 1.
  if (ok && text_[pos_] == '0') {
    ++pos_;
  } else {
    ok = ok && digits();
  }
  bool integer = true;
  if (ok && pos_ < n && text_[pos_] == '.') {
    ++pos_;
    ok = digits();
    integer = false;
  }
  if (ok && pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    ok = digits();
    integer = false;
  }
  const std::string_view text = text_.substr(start, pos_ - start);
  // Read fails for a number beyond a double, and takes one that underflows;
  // an integer of up to 18 digits is never either.
  if (ok && (!integer || text.size() > 18)) ok = NumberAsDouble(text).has_value();
  if (!ok) {
    refused_ = true;
    return {};
  }
  return text;
}

bool Cursor::Escape(std::string& out) {
  // At the backslash.
  if (pos_ + 1 >= text_.size()) return false;
  const char e = text_[pos_ + 1];
  // The two lists are paired by position: n is at 5 in kFrom, and the line feed at 5 in kTo.
  static constexpr std::string_view kFrom = "\"\\/bfnrt";
  static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
  if (const size_t at = kFrom.find(e); at != std::string_view::npos) {
    out += kTo[at];
    pos_ += 2;
    return true;
  }
  const int unit = EscapedUnitAt(text_, pos_);
  if (unit < 0) return false;
  pos_ += 6;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    const int next = EscapedUnitAt(text_, pos_);
    if (next >= 0xDC00 && next <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (static_cast<char32_t>(next) - 0xDC00));
      pos_ += 6;
      return true;
    }
  }
  AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : static_cast<char32_t>(unit));
  return true;
}

// A string of plain ASCII without escapes comes back as a view of the text, with no copy.
// Otherwise it is built in scratch, and the view lasts only until scratch changes.
std::string_view Cursor::StringView(std::string& scratch) {
  if (!Expect('"')) return {};
  size_t run = PlainRun(text_, pos_);
  if (pos_ + run < text_.size() && text_[pos_ + run] == '"') {
    const std::string_view whole = text_.substr(pos_, run);
    pos_ += run + 1;
    return whole;
  }
  scratch.assign(text_.data() + pos_, run);
  pos_ += run;
  while (pos_ < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return scratch;
    }
    if (c == '\\') {
      if (!Escape(scratch)) break;
    } else if (c < 0x20) {
      break;
    } else if (c >= 0x80) {
      const Rune r = DecodeRune(text_, pos_);
      if (r.valid) {
        scratch.append(text_.data() + pos_, r.length);
      } else {
        AppendUtf8(scratch, 0xFFFD);
      }
      pos_ += r.length;
    }
    run = PlainRun(text_, pos_);
    scratch.append(text_.data() + pos_, run);
    pos_ += run;
  }
  // Reached by a string that doesn't end, a bare control character or a bad escape.
  refused_ = true;
  return {};
}

void Cursor::String(std::string& out) {
  const std::string_view s = StringView(out);
  // Equal pointers mean that StringView built the string in out itself. After a refusal the view
  // is empty, and so out is cleared.
  if (s.data() != out.data()) out.assign(s);
}

void Cursor::Open(char c) {
  if (!Expect(c)) return;
  // The limit is checked before in_object_ is written, so its highest index is kMaxDepth.
  if (++depth_ > kMaxDepth) {
    refused_ = true;
    return;
  }
  in_object_[depth_] = c == '{';
  first_ = true;
}

void Cursor::Close() {
  ++pos_;
  --depth_;
  // The closed container was itself a value of its parent, so a comma is due next. That is why one
  // flag serves all levels.
  first_ = false;
}

void Cursor::BeginObject() { Open('{'); }

bool Cursor::Step(char close) {
  SkipSpace();
  if (refused_ || pos_ >= text_.size()) {
    refused_ = true;
    return false;
  }
  if (text_[pos_] == close) {
    Close();
    return false;
  }
  // A comma before the closing bracket, as in [1,], passes here; the read of the next value or key
  // then meets the bracket and refuses.
  if (!first_ && !Expect(',')) return false;
  first_ = false;
  return true;
}

// The key may lie in key_, which the next NextMember or Skip can overwrite, so a caller that needs
// it longer must copy it.
bool Cursor::NextMember(std::string_view& key) {
  if (!Step('}')) return false;
  key = StringView(key_);
  return Expect(':');
}

void Cursor::BeginArray() { Open('['); }

bool Cursor::NextItem() { return Step(']'); }

void Cursor::Skip() {
  // Containers are skipped by counting their levels, with no recursion.
  const size_t floor = depth_;
  for (;;) {
    switch (Peek()) {
      case Value::Kind::kNull:
        Null();
        break;
      case Value::Kind::kBool:
        Bool();
        break;
      case Value::Kind::kNumber:
        Number();
        break;
      case Value::Kind::kString:
        StringView(key_);
        break;
      case Value::Kind::kArray:
        BeginArray();
        break;
      case Value::Kind::kObject:
        BeginObject();
        break;
    }
    // Close the containers that end here, then step to the next value.
    for (;;) {
      if (refused_ || depth_ == floor) return;
      const bool object = in_object_[depth_];
      // Step returns false after closing a container as well as on a refusal; the test at the top
      // of the loop tells which, and whether the starting level is reached.
      if (!Step(object ? '}' : ']')) continue;
      if (object) {
        StringView(key_);
        if (!Expect(':')) return;
      }
      break;
    }
  }
}

// Recurses once per nested container, bounded by the depth limit in Open. After a refusal, out may
// hold a part of the value, so refusal must be checked before it is used.
void Cursor::ReadValue(Value& out) {
  switch (Peek()) {
    case Value::Kind::kNull:
      Null();
      out = Value::Null();
      return;
    case Value::Kind::kBool:
      out = Value::Bool(Bool());
      return;
    case Value::Kind::kNumber:
      out = Value::NumberText(std::string(Number()));
      return;
    case Value::Kind::kString: {
      std::string s;
      String(s);
      out = Value::String(std::move(s));
      return;
    }
    case Value::Kind::kArray: {
      out = Value::MakeArray();
      BeginArray();
      while (NextItem()) {
        out.items().emplace_back();
        ReadValue(out.items().back());
      }
      return;
    }
    case Value::Kind::kObject: {
      out = Value::MakeObject();
      MemberPlaces places;
      BeginObject();
      std::string_view key;
      while (NextMember(key)) {
        // Copied before the value is read, since members nested in it reuse key_.
        std::string name(key);
        Value v;
        ReadValue(v);
        places.Put(out.members(), std::move(name), std::move(v));
      }
      return;
    }
  }
}

// Leaves refused_ and in_object_ alone, so a refusal outlasts the jump, and the place must lie in
// containers that in_object_ still describes.
void Cursor::Return(const Place& place) {
  pos_ = place.pos;
  depth_ = place.depth;
  first_ = place.first;
}

// Goes over the object at `start` twice: first to check it and note where the wanted values begin,
// then to call `read` at each. Keys come in order of first appearance with the value of their
// last: {"a":1,"b":2,"a":3} reads a as 3, then b as 2. If the first pass refuses, `read` is not
// called.
void Cursor::ReadMembersAgain(const Place& start,
                              const std::function<bool(std::string_view)>& wanted,
                              const std::function<void(std::string_view)>& read) {
  struct Member {
    const std::string* key;
    Place value;
  };
  std::vector<Member> members;
  std::unordered_map<std::string, size_t> places;
  Return(start);
  BeginObject();
  std::string_view key;
  while (NextMember(key)) {
    if (wanted(key)) {
      const auto [at, fresh] = places.try_emplace(std::string(key), members.size());
      if (fresh) {
        // An unordered_map doesn't move its elements when it grows, so the pointer to the key
        // holds.
        members.push_back({&at->first, Here()});
      } else {
        members[at->second].value = Here();
      }
    }
    Skip();
  }
  const Place end = Here();
  for (const Member& m : members) {
    if (refused_) return;
    Return(m.value);
    read(*m.key);
  }
  // Continues behind the object however much `read` consumed.
  if (!refused_) Return(end);
}

bool Cursor::End(bool first_value_only) {
  if (refused_) return false;
  if (first_value_only) return true;
  SkipSpace();
  return pos_ == text_.size();
}

}  // namespace base::json
