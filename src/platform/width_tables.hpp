#pragma once

// The generated tables behind DisplayWidth: sorted, disjoint ranges of code
// points (tools/generate_width_tables.py writes width_tables.cpp).

#include <cstddef>

namespace platform::width_tables {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Zero columns: unassigned, controls, format characters, combining marks.
extern const CodeRange kZero[];
extern const size_t kZeroCount;
// Two columns: East Asian wide and full-width.
extern const CodeRange kWide[];
extern const size_t kWideCount;
// Two columns under an East Asian legacy character set, else one: East Asian
// ambiguous width and private use.
extern const CodeRange kAmbiguous[];
extern const size_t kAmbiguousCount;

}  // namespace platform::width_tables
