// Records read both ways: straight from the parser's events and through a
// JSON tree. Where the straight reading takes the text, both give the same
// failure text, or records whose JSON is the same; where it leaves the text
// to the tree, the reading that the program does gives the tree's outcome.
//
// Input: a first line "<record> [first]" (the record a number, taken modulo
// the table; "first" reads the first value only, as replies are read), then
// the JSON text.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "base/record/record.hpp"
#include "checks.hpp"
#include "models/models.hpp"

namespace {

namespace record = base::record;

template <class T>
std::string Outcome(const base::Error& e, const T& v) {
  if (e) return "failure: " + e.Text();
  const base::Result<std::string> json = record::ToJson(v);
  return json.ok() ? json.value() : "unwritable: " + json.error().Text();
}

template <class T>
void Decode(std::string_view text, bool first_value_only) {
  const record::ReadOptions options{.first_value_only = first_value_only};
  T tree{};
  const base::Error tree_error = record::FromJsonText(text, tree, options);
  const std::string want = Outcome(tree_error, tree);

  T straight{};
  const std::optional<base::Error> e = record::DecodeStraight(text, straight, options);
  if (e) {
    fuzz::Require(Outcome(*e, straight) == want, "straight reading gives the tree's outcome", want,
                  Outcome(*e, straight));
  }
  T decoded{};
  const base::Error decoded_error = record::DecodeJson(text, decoded, options);
  fuzz::Require(Outcome(decoded_error, decoded) == want, "the reading gives the tree's outcome",
                want, Outcome(decoded_error, decoded));
}

using DecodeFunc = void (*)(std::string_view, bool);
constexpr DecodeFunc kRecords[] = {
    &Decode<models::WVMInstances>,    &Decode<models::WVMInstance>,
    &Decode<models::WVMInstanceList>, &Decode<models::Images>,
    &Decode<models::Image>,           &Decode<models::Networks>,
    &Decode<models::Network>,         &Decode<models::Error>,
    &Decode<models::Event>,           &Decode<models::HardwarePlatforms>,
    &Decode<models::StorageTypes>,    &Decode<models::Object>,
    &Decode<models::Catalog>,         &Decode<models::ServiceInstance>,
    &Decode<models::SSHKeys>,         &Decode<models::Snapshots>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  std::string_view header = fuzz::TakeUntil(text, "\n");
  const std::string_view which = fuzz::TakeUntil(header, " ");
  size_t n = 0;
  std::from_chars(which.data(), which.data() + which.size(), n);
  kRecords[n % std::size(kRecords)](text, header == "first");
  return 0;
}
