#include "base/json_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/strings.hpp"

namespace base::json {

std::string FormatPositional(double d) {
  // The shortest digits come from the exponent form; they are then placed
  // around the decimal point. (The fixed form would spell out every binary
  // digit of a large number: 12345678901234567168.)
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  std::string out;
  if (s.front() == '-') {
    out += '-';
    s.remove_prefix(1);
  }
  const size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::string_view exponent = s.substr(e + 1);
  if (exponent.front() == '+') exponent.remove_prefix(1);
  int exp = 0;
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp);
  const long point = static_cast<long>(exp) + 1;  // digits before the decimal point
  const long count = static_cast<long>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    out += digits;
    out.append(static_cast<size_t>(point - count), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point));
    out += '.';
    out += digits.substr(static_cast<size_t>(point));
  }
  return out;
}

std::string FormatNumber(double d) {
  const double a = std::fabs(d);
  if (a == 0 || (a >= 1e-6 && a < 1e21)) return FormatPositional(d);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string out(buf, res.ptr);
  // "1e-07" is written "1e-7"; positive exponents here always have two digits.
  size_t e = out.find('e');
  if (e != std::string::npos && e + 2 < out.size() && out[e + 1] == '-' && out[e + 2] == '0') {
    out.erase(e + 2, 1);
  }
  return out;
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighs = 0x8080808080808080;

// Whether a byte of `w` is zero; it never misses one.
constexpr uint64_t HasZeroByte(uint64_t w) { return (w - kOnes) & ~w & kHighs; }

// Whether a byte of `w` needs more than a copy into a JSON string: one that
// is not ASCII, a control character, a quotation mark or a backslash, with
// `html` "<", ">" and "&", and with `kDel` DEL. It may say so of a word that
// has none.
template <bool kDel>
bool NeedsEscaping(uint64_t w, bool html) {
  uint64_t care = (w | ((w - kOnes * 0x20) & ~w)) & kHighs;
  care |= HasZeroByte(w ^ (kOnes * '"')) | HasZeroByte(w ^ (kOnes * '\\'));
  if (html) {
    care |= HasZeroByte(w ^ (kOnes * '<')) | HasZeroByte(w ^ (kOnes * '>')) |
            HasZeroByte(w ^ (kOnes * '&'));
  }
  if constexpr (kDel) care |= HasZeroByte(w ^ (kOnes * 0x7f));
  return care != 0;
}

template <bool kDel>
bool IsPlain(unsigned char c, bool html) {
  return c >= 0x20 && c < (kDel ? 0x7f : 0x80) && c != '"' && c != '\\' &&
         !(html && (c == '<' || c == '>' || c == '&'));
}

// "\u" and the code's four hexadecimal digits, lower case.
void AppendEscape(std::string& out, char32_t code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// AppendQuoted, made once for each value of `kTerminal`, so that plain text
// is copied as fast whichever it is.
template <bool kTerminal>
void Quote(std::string& out, std::string_view s, bool escape_html) {
  out += '"';
  // Runs of bytes that need no escape are copied whole, found a word at a
  // time.
  size_t run = 0;
  for (size_t i = 0; i < s.size();) {
    if (i + sizeof(uint64_t) <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, sizeof w);
      if (!NeedsEscaping<kTerminal>(w, escape_html)) {
        i += sizeof w;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (IsPlain<kTerminal>(c, escape_html)) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const Rune r = DecodeRune(s, i);
      const bool c1 = kTerminal && r.code < 0xa0;
      if (r.valid && r.code != 0x2028 && r.code != 0x2029 && !c1) {
        i += r.length;
        continue;
      }
      out.append(s.substr(run, i - run));
      AppendEscape(out, r.valid ? r.code : 0xfffd);
      i += r.length;
      run = i;
      continue;
    }
    out.append(s.substr(run, i - run));
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        AppendEscape(out, c);
    }
    run = ++i;
  }
  out.append(s.substr(run));
  out += '"';
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s, bool escape_html,
                  bool escape_terminal_controls) {
  if (escape_terminal_controls) {
    Quote<true>(out, s, escape_html);
  } else {
    Quote<false>(out, s, escape_html);
  }
}

std::string EscapeTerminalControls(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  size_t run = 0;
  for (size_t i = 0; i < json.size(); ++i) {
    const auto c = static_cast<unsigned char>(json[i]);
    const bool c1 = c == 0xc2 && i + 1 < json.size() &&
                    static_cast<unsigned char>(json[i + 1]) < 0xa0 &&
                    static_cast<unsigned char>(json[i + 1]) >= 0x80;
    if (c != 0x7f && !c1) continue;
    out.append(json.substr(run, i - run));
    AppendEscape(out, c1 ? static_cast<unsigned char>(json[++i]) : c);
    run = i + 1;
  }
  out.append(json.substr(run));
  return out;
}

Writer::Writer(WriteOptions options, Sink& sink, size_t block)
    : options_(options), sink_(&sink), block_(block) {
  out_.reserve(block + 1024);
}

void Writer::Spill() {
  if (sink_ == nullptr || out_.empty() || out_.size() < block_) return;
  // The text after a failed number is never seen, as a writer without a
  // sink gives none of it.
  if (!error_ && !sink_error_) sink_error_ = sink_->Write(out_);
  out_.clear();
}

Error Writer::Flush(std::string_view tail) {
  out_ += tail;
  block_ = 0;
  Spill();
  return sink_error_;
}

void Writer::NewLine(size_t depth) {
  out_ += '\n';
  out_.append(depth * static_cast<size_t>(options_.indent), ' ');
}

void Writer::BeforeValue() {
  Spill();
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  level.empty = false;
  if (options_.indent > 0) NewLine(levels_.size());
}

void Writer::Open(char c) {
  BeforeValue();
  out_ += c;
  levels_.push_back({});
}

void Writer::Close(char c) {
  Spill();
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty && options_.indent > 0) NewLine(levels_.size());
  out_ += c;
}

void Writer::BeginObject() { Open('{'); }
void Writer::EndObject() { Close('}'); }
void Writer::BeginArray() { Open('['); }
void Writer::EndArray() { Close(']'); }

void Writer::Key(std::string_view key) {
  BeforeValue();
  AppendQuoted(out_, key, options_.escape_html, options_.escape_terminal_controls);
  out_ += options_.indent > 0 ? ": " : ":";
  after_key_ = true;
}

void Writer::Null() {
  BeforeValue();
  out_ += "null";
}

void Writer::Bool(bool b) {
  BeforeValue();
  out_ += b ? "true" : "false";
}

void Writer::Int(int64_t i) {
  BeforeValue();
  out_ += std::to_string(i);
}

void Writer::Uint(uint64_t u) {
  BeforeValue();
  out_ += std::to_string(u);
}

void Writer::Double(double d) {
  BeforeValue();
  if (!std::isfinite(d)) {
    if (!error_) {
      error_ = Error::New(std::string("json: unsupported value: ") +
                          (std::isnan(d) ? "NaN" : (d > 0 ? "+Inf" : "-Inf")));
    }
    out_ += "null";
    return;
  }
  out_ += FormatNumber(d);
}

void Writer::NumberText(std::string_view text) {
  BeforeValue();
  out_ += text;
}

void Writer::String(std::string_view s) {
  BeforeValue();
  AppendQuoted(out_, s, options_.escape_html, options_.escape_terminal_controls);
}

void Writer::Write(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kNull:
      Null();
      return;
    case Value::Kind::kBool:
      Bool(v.bool_value());
      return;
    case Value::Kind::kNumber:
      // A value made from an infinity or NaN holds "inf" or "nan", which no
      // reader takes back: it fails as Double does.
      if (v.text().ends_with("inf") || v.text().ends_with("nan")) {
        Double(std::strtod(v.text().c_str(), nullptr));
      } else {
        NumberText(v.text());
      }
      return;
    case Value::Kind::kString:
      String(v.text());
      return;
    case Value::Kind::kArray:
      BeginArray();
      for (const Value& item : v.items()) Write(item);
      EndArray();
      return;
    case Value::Kind::kObject: {
      BeginObject();
      if (options_.sort_keys) {
        std::vector<const Value::Member*> sorted;
        for (const auto& m : v.members()) sorted.push_back(&m);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* m : sorted) {
          Key(m->first);
          Write(m->second);
        }
      } else {
        for (const auto& [k, item] : v.members()) {
          Key(k);
          Write(item);
        }
      }
      EndObject();
      return;
    }
  }
}

void Writer::WriteSorted(const Value& v) {
  const bool sort_keys = options_.sort_keys;
  options_.sort_keys = true;
  Write(v);
  options_.sort_keys = sort_keys;
}

Result<std::string> Writer::Finish() {
  if (error_) return error_;
  return std::move(out_);
}

Result<std::string> Write(const Value& v, WriteOptions options) {
  Writer w(options);
  w.Write(v);
  return w.Finish();
}

}  // namespace base::json
