/*
 * Small helpers for the JSON of the sample replies, in which a missing member gives an empty text
 * or null instead of an error.
 */
#include "support/fake_service_sample_json.hpp"

#include <ctime>

#include "base/json_writer.hpp"

namespace testing_support::samples {

using base::json::Value;

std::string Json(const Value& v) { return base::json::Write(v).value(); }

std::string Text(const Value& object, std::string_view key) {
  const Value* v = object.Find(key);
  // A number under the key also gives empty text, so callers cannot tell it from a missing member.
  return v != nullptr && v->is_string() ? v->text() : std::string();
}

Value Member(const Value& object, std::string_view key) {
  const Value* v = object.Find(key);
  return v != nullptr ? *v : Value();
}

ServiceReply ErrorReply(int status, std::string_view error, std::string message) {
  Value body = Value::MakeObject();
  body.Set("code", Value::Integer(status));
  body.Set("description", Value::String(message));
  body.Set("error", Value::String(std::string(error)));
  body.Set("message", Value::String(message));
  return JsonReply(status, Json(body));
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  // The text takes 24 characters and a terminator for a four-digit year; its milliseconds are
  // fixed at zero.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
  return text;
}

}  // namespace testing_support::samples
