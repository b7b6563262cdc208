#pragma once

#include <cstddef>
#include <string_view>

#include "base/error.hpp"
#include "base/json_value.hpp"

namespace base::json {

// The deepest nesting of arrays and objects that a JSON text may have
// ("exceeded max depth" beyond it). Every value read is then shallow enough
// to be copied, written and destroyed by recursion on a small stack.
inline constexpr size_t kMaxDepth = 512;

struct ReadOptions {
  // Reads the first value of the text and ignores what follows it, as a
  // stream decoder does.
  bool first_value_only = false;
};

// Parses JSON text. Bytes that are not valid UTF-8, and surrogate escapes
// without their partner, are read as U+FFFD.
// Errors: "unexpected end of JSON input", "invalid character 'x' ...".
Result<Value> Read(std::string_view text, ReadOptions options = {});

// The failure that Read gives for `text`, or none, found without building
// its values: a large text that fails costs no tree.
Error Check(std::string_view text, ReadOptions options = {});

}  // namespace base::json
