// The JSON reader and writer. For any text that reads, in every form the
// writer has: the written text reads again and is written the same, and
// the value read back equals the first unless the keys were sorted. The
// form for a terminal is the plain form with DEL and C1 escaped afterwards.
// Every number that converts to a double is written in its shortest forms,
// which read back to the same double.

#include <cstdint>
#include <string>

#include "base/json_reader.hpp"
#include "base/json_value.hpp"
#include "base/json_writer.hpp"
#include "checks.hpp"

namespace {

namespace json = base::json;

constexpr json::WriteOptions kForms[] = {
    {},
    {.escape_html = false},
    {.indent = 2},
    {.sort_keys = true},
    {.escape_html = false, .indent = 3, .sort_keys = true},
    {.indent = 4, .escape_terminal_controls = true},
};

void CheckNumbers(const json::Value& v) {
  switch (v.kind()) {
    case json::Value::Kind::kNumber: {
      const std::optional<double> d = v.AsDouble();
      if (!d) return;
      for (const std::string& text : {json::FormatNumber(*d), json::FormatPositional(*d)}) {
        const base::Result<json::Value> back = json::Read(text);
        fuzz::Require(back.ok() && back.value().is_number() && back.value().AsDouble() == *d,
                      "a formatted number reads back to the same double", v.text(), text);
      }
      return;
    }
    case json::Value::Kind::kArray:
      for (const json::Value& item : v.items()) CheckNumbers(item);
      return;
    case json::Value::Kind::kObject:
      for (const auto& [key, member] : v.members()) CheckNumbers(member);
      return;
    default:
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const base::Result<json::Value> read = json::Read(text);
  const base::Result<json::Value> first =
      json::Read(text, json::ReadOptions{.first_value_only = true});
  if (read.ok()) {
    fuzz::Require(first.ok() && first.value() == read.value(),
                  "a whole text reads as its first value too", text);
  }
  if (!first.ok()) return 0;

  for (const json::WriteOptions& form : kForms) {
    const base::Result<std::string> written = json::Write(first.value(), form);
    fuzz::Require(written.ok(), "a value read is written", text, written.error().Text());
    const base::Result<json::Value> again = json::Read(written.value());
    fuzz::Require(again.ok(), "written JSON reads", written.value(), again.error().Text());
    if (!form.sort_keys) {
      fuzz::Require(again.value() == first.value(), "written JSON reads as the value written", text,
                    written.value());
    }
    const base::Result<std::string> rewritten = json::Write(again.value(), form);
    fuzz::Require(rewritten.ok() && rewritten.value() == written.value(),
                  "JSON read back is written the same", written.value(), rewritten.value());
  }
  const base::Result<std::string> plain = json::Write(first.value(), {.indent = 4});
  const base::Result<std::string> shown =
      json::Write(first.value(), {.indent = 4, .escape_terminal_controls = true});
  fuzz::Require(json::EscapeTerminalControls(plain.value()) == shown.value(),
                "the terminal's form is the plain form escaped", plain.value(), shown.value());
  CheckNumbers(first.value());
  return 0;
}
