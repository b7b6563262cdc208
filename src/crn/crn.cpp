/*
 * Converts cloud resource names between colon-separated text, a record of fields and JSON. Parse
 * cuts the text into segments and splits the scope once more; String reverses this with the help
 * of ScopeSegment. UnmarshalJSON reads a value and passes it to FromJSON, which relies on Parse,
 * while MarshalJSON and ToJSON wrap String.
 */
#include "crn/crn.hpp"

#include "base/json_reader.hpp"
#include "base/json_writer.hpp"
#include "base/record/descriptor.hpp"
#include "base/strings.hpp"

namespace crn {
namespace {

constexpr std::string_view kScheme = "crn";
constexpr std::string_view kGlobalScope = "global";
// Counts the scheme and the whole scope as one segment each, so a full text has nine colons.
constexpr size_t kSegments = 10;

// "json: cannot unmarshal number into value of type string".
constexpr base::record::Wording kTextWording{" into value of type ", "", false, false};

}  // namespace

const base::Error& ErrMalformedCRN() {
  static const base::Error error = base::Error::New("malformed CRN");
  return error;
}

const base::Error& ErrMalformedScope() {
  static const base::Error error = base::Error::New("malformed scope in CRN");
  return error;
}

CRN New() {
  CRN c;
  c.Scheme = kScheme;
  c.Version = "v1";
  return c;
}

base::Result<CRN> Parse(std::string_view text) {
  if (text.empty()) return CRN{};
  const std::vector<std::string> parts = base::Split(text, ":");
  if (parts.size() != kSegments || parts[0] != kScheme) return ErrMalformedCRN();

  CRN c;
  c.Scheme = parts[0];
  c.Version = parts[1];
  c.CName = parts[2];
  c.CType = parts[3];
  c.ServiceName = parts[4];
  c.Region = parts[5];
  c.ServiceInstance = parts[7];
  c.ResourceType = parts[8];
  c.Resource = parts[9];

  const std::string& scope = parts[6];
  if (scope == kGlobalScope) {
    c.Scope = scope;
  } else if (!scope.empty()) {
    // "a/123" gives ScopeType "a" and Scope "123"; "abc" has one part and "a/b/c" three, so both
    // fail. "/global" gives the same record as "global" and is written back without the slash.
    const std::vector<std::string> scope_parts = base::Split(scope, "/");
    if (scope_parts.size() != 2) return ErrMalformedScope();
    c.ScopeType = scope_parts[0];
    c.Scope = scope_parts[1];
  }
  return c;
}

std::string CRN::ScopeSegment() const {
  // A value without a type comes only from "/value" (or "global"); writing
  // the value alone would give a text that no longer parses.
  if (!ScopeType.empty() || (!Scope.empty() && Scope != kGlobalScope)) {
    return ScopeType + "/" + Scope;
  }
  return Scope;
}

// Fields are joined unescaped: a Resource of "a:b" would give eleven segments, which Parse
// refuses.
std::string CRN::String() const {
  return base::Join({Scheme, Version, CName, CType, ServiceName, Region, ScopeSegment(),
                     ServiceInstance, ResourceType, Resource},
                    ":");
}

std::string CRN::MarshalJSON() const {
  std::string out;
  base::json::AppendQuoted(out, String(), /*escape_html=*/true);
  return out;
}

base::json::Value CRN::ToJSON() const { return base::json::Value::String(String()); }

base::Error CRN::UnmarshalJSON(std::string_view bytes) {
  base::Result<base::json::Value> read = base::json::Read(bytes);
  // Bytes that cannot be read as JSON end here, before this CRN is touched.
  if (!read.ok()) return read.error();
  return FromJSON(read.value());
}

base::Error CRN::FromJSON(const base::json::Value& value) {
  if (!value.is_string() && !value.is_null()) {
    return base::record::Mismatch(value, "string", kTextWording);
  }
  // Null becomes the empty text, which Parse accepts, so it clears the record without an error.
  base::Result<CRN> parsed = Parse(value.is_null() ? std::string_view() : value.text());
  // A text that does not parse leaves the empty CRN.
  *this = parsed.ok() ? std::move(parsed.value()) : CRN{};
  return parsed.error();
}

}  // namespace crn
