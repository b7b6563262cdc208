// CRN parsing and printing. A text that parses prints as a text that parses
// to the same CRN and prints the same.
// The JSON form of a CRN reads back to the same CRN, and the input read as
// JSON either fails or gives a CRN whose JSON form reads back to it.
//
// The empty CRN is the exception: it is printed, and carried in JSON, as
// nine colons, a text that does not parse. And JSON carries text only: a
// byte that is not UTF-8 is written as U+FFFD, so only a CRN of UTF-8 text
// keeps its JSON form.

#include "crn/crn.hpp"

#include <cstdint>
#include <string>

#include "base/strings.hpp"
#include "checks.hpp"

namespace {

void CheckJsonForm(const crn::CRN& c) {
  if (base::ToValidUtf8(c.String()) != c.String()) return;
  const std::string json = c.MarshalJSON();
  crn::CRN back = crn::New();
  const base::Error e = back.UnmarshalJSON(json);
  fuzz::Require(!e && back == c, "a CRN's JSON form reads back to the same CRN", json, e.Text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);

  const base::Result<crn::CRN> parsed = crn::Parse(text);
  if (parsed.ok() && parsed.value() != crn::CRN{}) {
    const std::string printed = parsed.value().String();
    const base::Result<crn::CRN> again = crn::Parse(printed);
    fuzz::Require(again.ok() && again.value() == parsed.value(),
                  "a printed CRN parses to the same CRN", text, printed);
    fuzz::Require(again.value().String() == printed, "a reparsed CRN prints the same", printed,
                  again.value().String());
    CheckJsonForm(parsed.value());
  }

  crn::CRN from_json = crn::New();
  if (!from_json.UnmarshalJSON(text) && from_json != crn::CRN{}) CheckJsonForm(from_json);
  return 0;
}
