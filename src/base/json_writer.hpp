#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/json_value.hpp"

namespace base::json {

struct WriteOptions {
  // "<", ">" and "&" as \u003c, \u003e and \u0026.
  bool escape_html = true;
  // Blanks per level; 0 writes compact JSON.
  int indent = 0;
  // Object members of a Value in byte order of their keys (maps, open values).
  bool sort_keys = false;
  // DEL and U+0080..U+009F, which a terminal would obey (U+009B starts a
  // control sequence), as \u007f and \u0080..\u009f, in keys and values.
  bool escape_terminal_controls = false;
};

// The shortest text that reads back to `d`: positional for 0 and for
// 1e-6 <= |d| < 1e21, else exponent form ("1e+21", "1e-7"). `d` must be finite.
std::string FormatNumber(double d);
// The shortest digits that read back to `d`, always in positional notation
// (1e21 gives a 1 and 21 zeros). `d` must be finite.
std::string FormatPositional(double d);

// Appends `s` as a JSON string literal with the system's escapes, and those
// of WriteOptions' escape_html and escape_terminal_controls as asked.
void AppendQuoted(std::string& out, std::string_view s, bool escape_html,
                  bool escape_terminal_controls = false);
// A JSON text made without escape_terminal_controls as it would be with it:
// DEL and U+0080..U+009F stand only inside strings, so each is replaced
// where it is.
std::string EscapeTerminalControls(std::string_view json);

// Where a writer given one hands its text as it is made.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual Error Write(std::string_view text) = 0;
};

// A streaming writer. Containers are opened and closed explicitly; keys are
// given before each member's value. No line end is written after the value.
class Writer {
 public:
  explicit Writer(WriteOptions options = {}) : options_(options) {}
  // Hands the text to `sink` in blocks of about `block` bytes as it is
  // written, holding no more than a block. Once a number fails to encode
  // nothing more is handed; once the sink fails, nothing more is tried.
  Writer(WriteOptions options, Sink& sink, size_t block = 64 * 1024);

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);

  void Null();
  void Bool(bool b);
  void Int(int64_t i);
  void Uint(uint64_t u);
  // A number that is not finite makes the whole write fail.
  void Double(double d);
  // A number written by its text, unchanged.
  void NumberText(std::string_view text);
  void String(std::string_view s);
  void Write(const Value& v);
  // Writes `v` with the members of every object in byte order of their keys,
  // whatever `sort_keys` says (maps and open values inside records).
  void WriteSorted(const Value& v);

  const Error& error() const { return error_; }
  // The text written so far, or the first failure.
  Result<std::string> Finish();
  // With a sink: hands it the text not yet handed, then `tail`, and gives
  // the sink's first failure.
  Error Flush(std::string_view tail = {});

 private:
  void BeforeValue();
  void Open(char c);
  void Close(char c);
  void NewLine(size_t depth);
  void Spill();

  struct Level {
    bool empty = true;
  };
  WriteOptions options_;
  std::string out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
  Error error_;
  Sink* sink_ = nullptr;
  size_t block_ = 0;
  Error sink_error_;
};

Result<std::string> Write(const Value& v, WriteOptions options = {});

}  // namespace base::json
