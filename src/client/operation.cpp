/*
 * Holds the non-template steps of the typed operations: writers that each put one field into a
 * ClientRequest, and builders for the texts that errors show. The C++ type of a field selects the
 * overload, and with it whether an unset value is skipped or sent.
 */
#include "client/operation.hpp"

#include "base/strings.hpp"

namespace client {

base::Error WritePath(ClientRequest& r, std::string_view name, const std::string& value) {
  return r.SetPathParam(name, value);
}

base::Error WriteQuery(ClientRequest& r, std::string_view name, const std::string& value) {
  if (value.empty()) return {};
  return r.SetQueryParam(name, {value});
}

base::Error WriteQuery(ClientRequest& r, std::string_view name,
                       const std::optional<std::string>& value) {
  if (!value) return {};
  // Forwards to the plain text overload, so a present but empty value is left out as well.
  return WriteQuery(r, name, *value);
}

base::Error WriteQuery(ClientRequest& r, std::string_view name, const std::optional<bool>& value) {
  if (!value) return {};
  return r.SetQueryParam(name, {*value ? "true" : "false"});
}

base::Error WriteQuery(ClientRequest& r, std::string_view name,
                       const std::vector<std::string>& values) {
  if (values.empty()) return {};
  // The list travels as one value: "a" and "b" become "a,b", not a repeated parameter.
  return r.SetQueryParam(name, {base::Join(values, ",")});
}

base::Error WriteHeader(ClientRequest& r, std::string_view name, const std::string& value) {
  return r.SetHeaderParam(name, {value});
}

base::Error WriteHeader(ClientRequest& r, std::string_view name,
                        const std::optional<std::string>& value) {
  if (!value) return {};
  // Unlike the optional query text, a present but empty header value is still written.
  return r.SetHeaderParam(name, {*value});
}

std::string RenderPayload(const std::optional<models::Error>& payload) {
  return models::FieldsText(payload ? &*payload : nullptr);
}

std::string RenderPayload(const models::Object& payload) {
  if (payload.is_null()) return "<nil>";
  base::Result<std::string> json = models::ToJson(payload);
  return json.ok() ? json.value() : "<nil>";
}

std::string ResponseText(const ResponseSpec& spec, const std::string& payload) {
  std::string name(spec.name);
  // Adding 32 turns an ASCII capital into its small letter: 'W' (87) becomes 'w' (119).
  if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') name[0] = static_cast<char>(name[0] + 32);
  return "[" + std::string(spec.method) + " " + std::string(spec.path) + "][" +
         std::to_string(spec.code) + "] " + name + "  " + payload;
}

base::Error UnexpectedSuccess(std::string_view name, const ResponseRecord* got) {
  return base::Error::New("unexpected success response for " + std::string(name) +
                          ": API contract not enforced by server. Client expected to get an "
                          "error, but got: " +
                          (got ? got->TypeName() : std::string("<nil>")));
}

}  // namespace client
