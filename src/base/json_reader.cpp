#include "base/json_reader.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/strings.hpp"

namespace base::json {
namespace {

constexpr size_t kMaxDepth = 10000;

bool IsDigitAt(const std::string& text, size_t i) {
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The end of the number token that starts at `i`, as JSON defines a number.
// A read of the first value only ignores what follows a number at the top
// ("1+", "01"), which must not become part of the number's text.
size_t NumberEnd(const std::string& text, size_t i) {
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else {
    while (IsDigitAt(text, i)) ++i;
  }
  if (i < text.size() && text[i] == '.' && IsDigitAt(text, i + 1)) {
    ++i;
    while (IsDigitAt(text, i)) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (IsDigitAt(text, j)) {
      while (IsDigitAt(text, j)) ++j;
      i = j;
    }
  }
  return i;
}

// The texts of the number tokens of `text`, in order. nlohmann hands
// integers over as values only, and the k-th number event of a successful
// parse is the k-th number token outside strings.
std::vector<std::string> NumberTokens(const std::string& text) {
  std::vector<std::string> numbers;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const size_t end = std::max(NumberEnd(text, i), i + 1);
      numbers.push_back(text.substr(i, end - i));
      i = end - 1;
    }
  }
  return numbers;
}

int HexValue(std::string_view hex) {
  int v = 0;
  for (char c : hex) {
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

// The \uXXXX value at `at` (the backslash), or -1.
int EscapeAt(const std::string& text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  return HexValue(std::string_view(text).substr(at + 2, 4));
}

// A surrogate escape without its partner is valid JSON text that nlohmann
// refuses; it reads as U+FFFD, like a byte that is not UTF-8. The escape
// keeps its length, so error positions stay right.
void MendLoneSurrogates(std::string& text) {
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!in_string) {
      in_string = text[i] == '"';
      continue;
    }
    if (text[i] == '"') {
      in_string = false;
      continue;
    }
    if (text[i] != '\\') continue;
    const int unit = EscapeAt(text, i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      ++i;  // the escaped character
      continue;
    }
    const int next = EscapeAt(text, i + 6);
    if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      i += 11;  // a pair
      continue;
    }
    text.replace(i + 2, 4, "fffd");
    i += 5;
  }
}

// Builds a Value tree from nlohmann's SAX events, keeping number texts and
// member order.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(std::vector<std::string> numbers) : numbers_(std::move(numbers)) {}

  bool null() override { return Put(Value::Null()); }
  bool boolean(bool b) override { return Put(Value::Bool(b)); }
  bool number_integer(number_integer_t) override { return PutNumber(); }
  bool number_unsigned(number_unsigned_t) override { return PutNumber(); }
  bool number_float(number_float_t, const string_t&) override { return PutNumber(); }
  bool string(string_t& s) override { return Put(Value::String(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Push(Value::MakeObject()); }
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return Pop(); }
  bool start_array(std::size_t) override { return Push(Value::MakeArray()); }
  bool end_array() override { return Pop(); }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    // 406: a number outside the range of a double.
    failure_ = e.id == 406
                   ? "json: cannot unmarshal number " + token + " into Go value of type float64"
                   : Describe(position, token);
    return false;
  }

  void set_text(const std::string* text) { text_ = text; }
  const std::string& failure() const { return failure_; }
  Value Take() { return std::move(root_); }

 private:
  struct Frame {
    Value value;
    std::string key;
    // Where each key of an object stands, so a repeated key is found without
    // a scan of all members.
    std::unordered_map<std::string, size_t> places;
  };

  std::string Describe(size_t position, const std::string& token) const {
    // nlohmann counts the position one past the offending byte.
    const size_t at = position > 0 ? position - 1 : 0;
    if (token == "<end of input>" || at >= text_->size()) return "unexpected end of JSON input";
    const auto c = static_cast<unsigned char>((*text_)[at]);
    if (c >= 0x20 && c < 0x7F && c != '\'') {
      return std::string("invalid character '") + static_cast<char>(c) + "' in JSON text";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("invalid character '\\x") + kHex[c >> 4] + kHex[c & 0xF] + "' in JSON text";
  }

  bool PutNumber() {
    if (next_number_ >= numbers_.size()) return false;
    return Put(Value::NumberText(std::move(numbers_[next_number_++])));
  }
  bool Push(Value v) {
    if (stack_.size() >= kMaxDepth) {
      failure_ = "exceeded max depth";
      return false;
    }
    stack_.push_back({std::move(v), {}, {}});
    return true;
  }
  bool Put(Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& top = stack_.back();
    if (top.value.is_object()) {
      Value::Object& members = top.value.members();
      auto [at, added] = top.places.try_emplace(top.key, members.size());
      if (added) {
        members.emplace_back(std::move(top.key), std::move(v));
      } else {
        members[at->second].second = std::move(v);
      }
      top.key.clear();
    } else {
      top.value.items().push_back(std::move(v));
    }
    return true;
  }
  bool Pop() {
    Value v = std::move(stack_.back().value);
    stack_.pop_back();
    return Put(std::move(v));
  }

  std::vector<std::string> numbers_;
  size_t next_number_ = 0;
  const std::string* text_ = nullptr;
  std::vector<Frame> stack_;
  Value root_;
  std::string failure_;
};

}  // namespace

Result<Value> Read(std::string_view text, ReadOptions options) {
  std::string valid = ToValidUtf8(text);
  MendLoneSurrogates(valid);
  Builder builder(NumberTokens(valid));
  builder.set_text(&valid);
  const bool ok = nlohmann::json::sax_parse(valid, &builder, nlohmann::json::input_format_t::json,
                                            /*strict=*/!options.first_value_only);
  if (!ok) {
    return Error::New(builder.failure().empty() ? "unexpected end of JSON input"
                                                : builder.failure());
  }
  return builder.Take();
}

}  // namespace base::json
