#include "base/json_reader.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json_cursor.hpp"
#include "base/strings.hpp"

namespace base::json {
namespace {

// A text in which bytes that are not UTF-8 and surrogate escapes without
// their partner were replaced by U+FFFD, and where each replaced byte stood.
struct Mended {
  std::string text;
  // The offset in `text` of each replacement of a byte, with that byte.
  std::vector<std::pair<size_t, unsigned char>> bytes;
};

// Nothing when the text needs no mending. A surrogate escape keeps its
// length, so only replaced bytes move what follows them.
std::optional<Mended> Mend(std::string_view text) {
  Mended out;
  out.text.reserve(text.size() + 16);
  bool changed = false;
  bool in_string = false;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const Rune r = DecodeRune(text, i);
      if (r.valid) {
        out.text.append(text.substr(i, r.length));
      } else {
        out.bytes.emplace_back(out.text.size(), c);
        AppendUtf8(out.text, 0xFFFD);
        changed = true;
      }
      i += r.length;
      continue;
    }
    if (c == '"') {
      in_string = !in_string;
    } else if (c == '\\' && in_string) {
      const int unit = EscapedUnitAt(text, i);
      const int next = EscapedUnitAt(text, i + 6);
      if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        out.text.append(text.substr(i, 12));  // a pair
        i += 12;
      } else if (unit >= 0xD800 && unit <= 0xDFFF) {
        out.text += "\\ufffd";
        changed = true;
        i += 6;
      } else {
        // The escaped character goes with the backslash, a quotation mark
        // too; a byte that is not ASCII is looked at on its own.
        out.text += '\\';
        ++i;
        if (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) out.text += text[i++];
      }
      continue;
    }
    out.text += static_cast<char>(c);
    ++i;
  }
  if (!changed) return std::nullopt;
  return out;
}

// Builds a Value tree from the library's events, keeping number texts and
// member order; or, when it does not `build`, only follows the nesting.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  // `mended` tells the bytes that `text` stands in for, when it was mended.
  Builder(std::string_view text, const Mended* mended, bool build)
      : text_(text), mended_(mended), build_(build) {}

  bool null() override { return Put(Value::Null()); }
  bool boolean(bool b) override { return Put(Value::Bool(b)); }
  // Integers come as values only. The text of an integer token is the
  // decimal form of its value (an integer beyond 64 bits comes as a float,
  // with its text), save "-0": the one zero that comes as a signed integer.
  bool number_integer(number_integer_t i) override {
    return Put(Value::NumberText(i == 0 ? "-0" : std::to_string(i)));
  }
  bool number_unsigned(number_unsigned_t u) override {
    return Put(Value::NumberText(std::to_string(u)));
  }
  bool number_float(number_float_t, const string_t& token) override {
    std::string text = token;
    // The library spells the decimal point as the C locale of the moment.
    for (char& c : text) {
      if ((c < '0' || c > '9') && c != 'e' && c != 'E' && c != '+' && c != '-') c = '.';
    }
    return Put(Value::NumberText(std::move(text)));
  }
  bool string(string_t& s) override { return Put(Value::String(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Push(Value::MakeObject()); }
  bool key(string_t& k) override {
    if (build_) stack_.back().key = std::move(k);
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

  const std::string& failure() const { return failure_; }
  Value Take() { return std::move(root_); }

 private:
  struct Frame {
    Value value;
    std::string key;
    MemberPlaces places;
  };

  std::string Describe(size_t position, const std::string& token) const {
    // The library counts the position one past the offending byte.
    const size_t at = position > 0 ? position - 1 : 0;
    if (token == "<end of input>" || at >= text_.size()) return "unexpected end of JSON input";
    auto c = static_cast<unsigned char>(text_[at]);
    if (mended_ != nullptr) {
      // A replacement outside a string stands for the byte it replaced.
      const auto& bytes = mended_->bytes;
      const auto it = std::lower_bound(bytes.begin(), bytes.end(), std::make_pair(at, uint8_t{0}));
      if (it != bytes.end() && it->first == at) c = it->second;
    }
    if (c >= 0x20 && c < 0x7F && c != '\'') {
      return std::string("invalid character '") + static_cast<char>(c) + "' in JSON text";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("invalid character '\\x") + kHex[c >> 4] + kHex[c & 0xF] + "' in JSON text";
  }

  bool Push(Value v) {
    if (depth_ >= kMaxDepth) {
      failure_ = "exceeded max depth";
      return false;
    }
    ++depth_;
    if (build_) stack_.push_back({std::move(v), {}, {}});
    return true;
  }
  bool Put(Value v) {
    if (!build_) return true;
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& top = stack_.back();
    if (!top.value.is_object()) {
      top.value.items().push_back(std::move(v));
      return true;
    }
    top.places.Put(top.value.members(), std::move(top.key), std::move(v));
    top.key.clear();
    return true;
  }
  bool Pop() {
    --depth_;
    if (!build_) return true;
    Value v = std::move(stack_.back().value);
    stack_.pop_back();
    return Put(std::move(v));
  }

  std::string_view text_;
  const Mended* mended_;
  const bool build_;
  size_t depth_ = 0;
  std::vector<Frame> stack_;
  Value root_;
  std::string failure_;
};

Result<Value> Parse(std::string_view text, ReadOptions options, const Mended* mended, bool build) {
  Builder builder(text, mended, build);
  const bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                                            /*strict=*/!options.first_value_only);
  if (!ok) {
    return Error::New(builder.failure().empty() ? "unexpected end of JSON input"
                                                : builder.failure());
  }
  return builder.Take();
}

// The library checks the UTF-8 of every string and every surrogate escape
// as it reads, so a text that it takes needs no mending. Only a text that
// it refuses is looked at again, and read once more if mending changes it.
Result<Value> ReadOrCheck(std::string_view text, ReadOptions options, bool build) {
  Result<Value> read = Parse(text, options, nullptr, build);
  if (read.ok()) return read;
  const std::optional<Mended> mended = Mend(text);
  if (!mended) return read;
  return Parse(mended->text, options, &*mended, build);
}

}  // namespace

Result<Value> Read(std::string_view text, ReadOptions options) {
  return ReadOrCheck(text, options, /*build=*/true);
}

Error Check(std::string_view text, ReadOptions options) {
  return ReadOrCheck(text, options, /*build=*/false).error();
}

}  // namespace base::json
