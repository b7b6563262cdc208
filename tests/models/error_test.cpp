/*
 * Pins the JSON, the Go-style text and the validation result of the Error record, calling
 * FieldsText directly and through the %v and %+v verbs of base::Format.
 */
#include "models/error.hpp"

#include <gtest/gtest.h>

#include "base/format.hpp"
#include "support/records.hpp"

namespace models {
namespace {

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;

TEST(ErrorRecordTest, ReadWrittenAndRendered) {
  // The key x matches no field, so reading passes over it and the JSON written below lacks it.
  Error e = Read<Error>(R"({"code":409,"description":"d","error":"e","message":"m","x":1})");
  EXPECT_EQ(Json(e), R"({"code":409,"description":"d","error":"e","message":"m"})");
  EXPECT_EQ(FieldsText(&e), "&{Code:409 Description:d Error:e Message:m}");
  EXPECT_EQ(base::Format("[%d] op  %+v", {409, FormatArgOf(&e)}),
            "[409] op  &{Code:409 Description:d Error:e Message:m}");
  EXPECT_EQ(base::Format("%v", {FormatArgOf(&e)}), "&{409 d e m}");
  EXPECT_EQ(Check(e), "valid");
}

TEST(ErrorRecordTest, EmptyAndAbsent) {
  const Error empty;
  // Unset fields are left out of the JSON, yet the text form still names them, with 0 for Code and
  // nothing after the texts.
  EXPECT_EQ(Json(empty), "{}");
  EXPECT_EQ(FieldsText(&empty), "&{Code:0 Description: Error: Message:}");
  EXPECT_EQ(FieldsText(nullptr), "<nil>");
  EXPECT_EQ(base::Format("%+v", {FormatArgOf(nullptr)}), "<nil>");
  // Texts are shown as they stand, without quotes or escapes.
  Error odd = Read<Error>(R"({"message":"a \"b\"\nc","code":-1})");
  EXPECT_EQ(FieldsText(&odd), "&{Code:-1 Description: Error: Message:a \"b\"\nc}");
}

}  // namespace
}  // namespace models
