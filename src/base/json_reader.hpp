#pragma once

#include <string_view>

#include "base/error.hpp"
#include "base/json_value.hpp"

namespace base::json {

struct ReadOptions {
  // Reads the first value of the text and ignores what follows it, as a
  // stream decoder does.
  bool first_value_only = false;
};

// Parses JSON text. Bytes that are not valid UTF-8, and surrogate escapes
// without their partner, are read as U+FFFD.
// Errors: "unexpected end of JSON input", "invalid character 'x' ...".
Result<Value> Read(std::string_view text, ReadOptions options = {});

}  // namespace base::json
