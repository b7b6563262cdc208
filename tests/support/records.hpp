#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/record/record.hpp"

namespace testing_support {

using base::record::FormatRegistry;
using base::record::FromJsonText;
using base::record::ToJson;
using base::record::Validate;

// The compact JSON of `v`; a failure to write fails the test.
template <class T>
std::string Json(const T& v) {
  base::Result<std::string> r = ToJson(v);
  EXPECT_TRUE(r.ok()) << r.error().Text();
  return r.value();
}

// Reads `text` into a fresh value both ways, through a tree and straight
// from the parser's events, which must give the same value (by its JSON) or
// the same failure.
template <class T>
base::Error ReadBothWays(std::string_view text, T& v) {
  base::Error e = FromJsonText(text, v);
  T straight{};
  base::Error decoded = base::record::DecodeJson(text, straight);
  EXPECT_EQ(decoded.Text(), e.Text()) << text;
  if (!e && !decoded) {
    EXPECT_EQ(ToJson(straight).value(), ToJson(v).value()) << text;
  }
  return e;
}

// `text` read into a fresh value; a failure to read fails the test.
template <class T>
T Read(std::string_view text) {
  T v{};
  base::Error e = ReadBothWays(text, v);
  EXPECT_FALSE(e) << e.Text();
  return v;
}

// The text of a reading failure, or "" when `text` reads.
template <class T>
std::string ReadFailure(std::string_view text) {
  T v{};
  return ReadBothWays(text, v).Text();
}

// The text of the validation result, "valid" when there is no failure.
template <class T>
std::string Check(const T& v, const FormatRegistry* formats = nullptr) {
  base::Error e = Validate(v, formats);
  return e ? e.Text() : "valid";
}

}  // namespace testing_support
