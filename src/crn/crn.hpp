#pragma once

#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/json_value.hpp"

namespace crn {

// A cloud resource name: "crn:version:cname:ctype:service-name:region:scope:
// service-instance:resource-type:resource", the scope being empty, "global",
// or a scope type and value joined by "/".
struct CRN {
  std::string Scheme;
  std::string Version;
  std::string CName;
  std::string CType;
  std::string ServiceName;
  std::string Region;
  std::string ScopeType;
  std::string Scope;
  std::string ServiceInstance;
  std::string ResourceType;
  std::string Resource;

  // The ten segments joined by ":". The empty CRN gives nine colons.
  std::string String() const;
  // "type/value" when there is a scope type; "/value" for a value without
  // type other than "global", so that the text parses back to the same
  // record; otherwise the value alone, possibly empty.
  std::string ScopeSegment() const;

  // The JSON string of String().
  std::string MarshalJSON() const;
  base::json::Value ToJSON() const;
  // Reads a JSON string (null reads as the empty text) and parses it; the
  // result replaces this CRN, also the empty CRN on a parse failure. A value
  // that is not a string fails and leaves this CRN unchanged.
  base::Error UnmarshalJSON(std::string_view bytes);
  base::Error FromJSON(const base::json::Value& value);

  bool operator==(const CRN&) const = default;
};

// A CRN with Scheme "crn" and Version "v1".
CRN New();
// The empty text gives the empty CRN. Fails with ErrMalformedCRN unless there
// are exactly ten segments and the first is "crn", and with
// ErrMalformedScope for a scope that is not empty, "global" or two parts
// joined by one "/"; a failure gives the empty CRN.
base::Result<CRN> Parse(std::string_view text);

// The two failures of Parse, "malformed CRN" and "malformed scope in CRN".
const base::Error& ErrMalformedCRN();
const base::Error& ErrMalformedScope();

}  // namespace crn
