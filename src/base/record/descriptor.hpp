#pragma once

// The descriptor of a record: one row per field, in table order, from which
// the generic codec writes, reads and checks the record.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/date_time.hpp"
#include "base/error.hpp"
#include "base/json_cursor.hpp"
#include "base/json_value.hpp"
#include "base/json_writer.hpp"
#include "base/record/boxed.hpp"
#include "base/record/validation.hpp"

namespace base::record {

using TextList = std::vector<std::string>;
using TextMap = std::map<std::string, std::string>;
// A list of records in which an element may be absent (JSON null). An
// element costs a pointer, and an empty record ({}) no more: it shares the
// one empty record of its type.
template <class T>
using RecordList = std::vector<Boxed<T>>;

// How a field is written. Required fields are also checked for presence.
enum class Presence {
  kRequired,  // always written, null when unset
  kPlain,     // left out when empty text, 0, false, an empty list or the zero date-time
  kWhenSet,   // left out only when unset
  kAlways,    // always written, null when unset
  kFilled,    // left out when unset or empty; read keeps an empty list apart from none
};

// How a failed read names the value that does not fit: each family of
// records keeps the words that its readers have always shown.
struct Wording {
  // Before the type, for the document itself.
  std::string_view into_value;
  // Before "Record.member.path", for a member.
  std::string_view into_field;
  // "number 1.5" rather than "number".
  bool number_text;
  // A member's path follows the document's record rather than the record
  // that holds the member.
  bool names_document_record;
};

// "json: cannot unmarshal string into Go struct field X.a.b of type float64".
inline constexpr Wording kGoWording{" into Go value of type ", " into Go struct field ", true,
                                    false};

// "json: cannot unmarshal <what v is><into_value><type>", for the document
// itself.
base::Error Mismatch(const base::json::Value& v, std::string_view type, const Wording& wording);

// What a read has reached, for the texts of its failures.
struct ReadContext {
  bool open_numbers_as_float = false;
  const Wording* wording = &kGoWording;
  std::string_view record;
  std::vector<std::string_view> path;
  // The members read into a field so far: a record read while it stays the
  // same is still empty.
  size_t filled = 0;

  base::Error Mismatch(const base::json::Value& v, std::string_view type) const;
  // For a value of `kind` (a number with its text) met in place of `type`.
  base::Error Mismatch(base::json::Value::Kind kind, std::string_view number,
                       std::string_view type) const;
  // Reads the next value past, naming it in the failure.
  base::Error Mismatch(base::json::Cursor& in, std::string_view type) const;
};

class Descriptor;

struct FieldSpec {
  std::string_view key;
  // The name under which failures of the field are reported.
  std::string_view reported;
  Presence presence = Presence::kPlain;
  bool enumerated = false;
  // The allowed values, in list order.
  std::vector<std::string> one_of;

  void (*write)(const void* record, base::json::Writer& w) = nullptr;
  bool (*omitted)(const void* record, Presence presence) = nullptr;
  base::Error (*read)(void* record, const base::json::Value& v, ReadContext& c) = nullptr;
  // As `read`, from the cursor's next value.
  base::Error (*decode)(void* record, base::json::Cursor& in, ReadContext& c) = nullptr;
  base::Error (*check)(const void* record, const FieldSpec& field,
                       const FormatRegistry& formats) = nullptr;
  bool (*is_zero)(const void* record) = nullptr;
  // Gives the field the value it has in a record made anew.
  void (*reset)(void* record) = nullptr;

  // Allowed values, from a JSON array of texts.
  FieldSpec OneOf(std::string_view json_array) &&;
  FieldSpec ReportedAs(std::string_view name) &&;
};

// The fields of one record, in table order. Built on first use of its
// record; a record has a few dozen fields at the most, so a member is
// matched by a scan.
class Descriptor {
 public:
  Descriptor(std::string_view name, std::vector<FieldSpec> fields);

  std::string_view name() const { return name_; }
  const std::vector<FieldSpec>& fields() const { return fields_; }
  // The field of a member: by key, else by key without regard to letter case.
  const FieldSpec* Match(std::string_view member) const;

 private:
  std::string_view name_;
  std::vector<FieldSpec> fields_;
};

void WriteRecord(const Descriptor& d, const void* record, base::json::Writer& w);
// Member by member: one that matches no field is ignored; one that does not
// fit its field leaves the field and the reading goes on. The first failure
// is returned.
base::Error ReadRecord(const Descriptor& d, void* record, const base::json::Value& v,
                       ReadContext& c);
// As ReadRecord, from the cursor's next value, into a record made anew. An
// object with two members for one field is read again as the tree holds
// it: each key once, at its first place, with its later value.
base::Error DecodeRecord(const Descriptor& d, void* record, base::json::Cursor& in, ReadContext& c);
base::Error ValidateRecord(const Descriptor& d, const void* record, const FormatRegistry& formats);
// No field set: plain values empty, optional ones unset.
bool IsZeroRecord(const Descriptor& d, const void* record);

// Parses a JSON array of texts; the arrays are fixed, so a failure is a fault
// of the program and stops it.
std::vector<std::string> EnumValues(std::string_view json_array);

// Every record type declares `const Descriptor& Describe(const R*)` next to it.
template <class R>
concept Record = requires {
  { Describe(static_cast<const R*>(nullptr)) } -> std::same_as<const Descriptor&>;
};

template <Record R>
const Descriptor& DescriptorOf() {
  return Describe(static_cast<const R*>(nullptr));
}

// A text type with an enumeration of its own, written and read as a string.
// `Values::Get()` gives the allowed values.
template <class Values>
struct EnumeratedText {
  std::string value;
  bool operator==(const EnumeratedText&) const = default;
};

template <class T>
inline constexpr bool kIsEnumeratedText = false;
template <class Values>
inline constexpr bool kIsEnumeratedText<EnumeratedText<Values>> = true;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool kIsOptional<Boxed<T>> = true;

}  // namespace base::record
