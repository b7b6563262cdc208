#pragma once

// What the sample data of the fake service builds its replies with.

#include <string>
#include <string_view>

#include "base/json_value.hpp"
#include "support/fake_service.hpp"

namespace testing_support::samples {

std::string Json(const base::json::Value& v);
// A text member, or empty when the object lacks it or holds no text there.
std::string Text(const base::json::Value& object, std::string_view key);
// A member, or null when the object lacks it.
base::json::Value Member(const base::json::Value& object, std::string_view key);
// The service's error record with the status as its code and the message as
// its description and message.
ServiceReply ErrorReply(int status, std::string_view error, std::string message);
// The current time as the service writes it, in UTC.
std::string Now();

}  // namespace testing_support::samples
