#include "base/json_reader.hpp"

#include <gtest/gtest.h>

#include "base/json_writer.hpp"

namespace base::json {
namespace {

TEST(ReaderTest, KeepsOrderNumberTextsAndLaterDuplicate) {
  auto r = Read(R"( {"z":1, "a":[true,false,null], "n":-12.50e3, "z":2, "s":"\u00e9\n"} )");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  const Value& v = r.value();
  ASSERT_EQ(v.members().size(), 4u);
  EXPECT_EQ(v.members()[0].first, "z");
  EXPECT_EQ(v.Find("z")->text(), "2");
  EXPECT_EQ(v.Find("n")->text(), "-12.50e3");
  EXPECT_EQ(v.Find("s")->text(), "\xc3\xa9\n");
  EXPECT_EQ(v.Find("a")->items().size(), 3u);
}

TEST(ReaderTest, IntegerConversionsAreStrict) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  const Case cases[] = {
      {"30", 30},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"9007199254740993", 9007199254740993},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = Read(c.text);
    ASSERT_TRUE(r.ok()) << c.text;
    EXPECT_EQ(r.value().AsInt64(), c.want) << c.text;
  }
  EXPECT_FALSE(Read("\"30\"").value().AsInt64());
  EXPECT_EQ(Read("1e400").error().Text(),
            "json: cannot unmarshal number 1e400 into Go value of type float64");
  EXPECT_EQ(Read("1e-400").value().AsDouble(), 0.0);
  EXPECT_EQ(Read("1.5").value().AsDouble(), 1.5);
}

TEST(ReaderTest, Failures) {
  EXPECT_EQ(Read("").error().Text(), "unexpected end of JSON input");
  EXPECT_EQ(Read("{").error().Text(), "unexpected end of JSON input");
  EXPECT_EQ(Read(R"({"a":1)").error().Text(), "unexpected end of JSON input");
  EXPECT_EQ(Read("{]").error().Text(), "invalid character ']' in JSON text");
  EXPECT_EQ(Read("[1] x").error().Text(), "invalid character 'x' in JSON text");
  EXPECT_FALSE(Read("[1,]").ok());
  EXPECT_FALSE(Read("01").ok());
  EXPECT_EQ(Read("[1e400]").error().Text(),
            "json: cannot unmarshal number 1e400 into Go value of type float64");
}

TEST(ReaderTest, ObjectWithManyMembersKeepsOrderAndLaterDuplicate) {
  std::string text = "{";
  for (int i = 0; i < 50000; ++i)
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k7\":\"again\"}";
  auto r = Read(text);
  ASSERT_TRUE(r.ok()) << r.error().Text();
  ASSERT_EQ(r.value().members().size(), 50000u);
  EXPECT_EQ(r.value().members()[7].second.text(), "again");
  EXPECT_EQ(r.value().members()[49999].first, "k49999");
}

TEST(ReaderTest, FirstValueOnlyIgnoresTheRest) {
  auto r = Read(R"({"a":1} trailing [garbage)", {.first_value_only = true});
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(r.value().Find("a")->text(), "1");
  EXPECT_FALSE(Read(R"({"a":1} {"b":2})").ok());
}

// A number at the top ends where JSON's number ends; what follows it is the
// ignored rest, never part of the number's text.
TEST(ReaderTest, FirstValueOnlyNumberEndsWhereJsonNumberEnds) {
  const struct {
    const char* text;
    const char* number;
  } cases[] = {
      {"1+", "1"},
      {"01", "0"},
      {"-5-3", "-5"},
      {"2e3e4", "2e3"},
      {"1.5.2", "1.5"},
      {"7e+2+", "7e+2"},
      {"-0.25E-1x", "-0.25E-1"},
  };
  for (const auto& c : cases) {
    auto r = Read(c.text, {.first_value_only = true});
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().Text();
    EXPECT_EQ(r.value().text(), c.number) << c.text;
    EXPECT_TRUE(Read(Write(r.value()).value()).ok()) << c.text;
  }
}

TEST(ReaderTest, InvalidUtf8ReadAsReplacement) {
  auto r = Read(
      "[\"a\xff\xfe"
      "b\"]");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(r.value().items()[0].text(),
            "a\xef\xbf\xbd\xef\xbf\xbd"
            "b");
}

// Each byte that is not part of valid UTF-8 reads as U+FFFD inside a string,
// keys included; outside a string it is the character that stops the read.
TEST(ReaderTest, Utf8BoundariesInsideAndOutsideStrings) {
  const std::string r = "\xef\xbf\xbd";
  struct Case {
    std::string json;
    std::string want;  // the string read, or the failure
  };
  const Case cases[] = {
      {"[\"a\xc3\"]", "a" + r},           // a two-byte sequence cut short
      {"[\"\xe2\x82\"]", r + r},          // a three-byte one
      {"[\"\xf0\x9f\x98\"]", r + r + r},  // a four-byte one
      {"[\"\xc0\xaf\"]", r + r},          // overlong forms
      {"[\"\xe0\x80\xaf\"]", r + r + r},
      {"[\"\xed\xa0\x80\"]", r + r + r},               // a surrogate encoded as UTF-8
      {"[\"\xf4\x8f\xbf\xbf\"]", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the largest
      {"[\"\xf4\x90\x80\x80\"]", r + r + r + r},       // beyond it
      {"[\"\xf5\xff\x80\"]", r + r + r},
      {"[\"\\\"\xff\\ud800\\\\\"]", "\"" + r + r + "\\"},
      {"[\"\xc3\xa9\"]", "\xc3\xa9"},
      {"[\"a\xc3", "unexpected end of JSON input"},  // cut short at the end of the input
      {"[\"a\xe2\x82", "unexpected end of JSON input"},
      {"[1,\xff]", "invalid character '\\xff' in JSON text"},
      {"[\"\xff\",\xc3]", "invalid character '\\xc3' in JSON text"},
      {"[\"\xff\" }", "invalid character '}' in JSON text"},
  };
  for (const Case& c : cases) {
    auto read = Read(c.json);
    const std::string got = read.ok() ? read.value().items()[0].text() : read.error().Text();
    EXPECT_EQ(got, c.want) << c.json;
  }
  auto key = Read("{\"k\xff\":1}");
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(key.value().members()[0].first, "k" + r);
}

TEST(ReaderTest, EveryNumberKeepsItsText) {
  for (const char* number : {"0", "-0", "-0.0", "7", "-7", "1E+2", "1.5e-7", "-9223372036854775808",
                             "-9223372036854775809", "18446744073709551615", "18446744073709551616",
                             "123456789012345678901234567890"}) {
    auto r = Read(std::string("[") + number + "]");
    ASSERT_TRUE(r.ok()) << number;
    EXPECT_EQ(r.value().items()[0].text(), number);
  }
}

// Small objects find a repeated key by a scan, larger ones by an index built
// on the way: the member that repeats an earlier one keeps the earlier place
// on either side of that change.
TEST(ReaderTest, RepeatedKeysAroundTheSizeWhereObjectsIndexTheirKeys) {
  for (int size = 14; size <= 19; ++size) {
    for (int repeated : {0, size - 1}) {
      std::string text = "{";
      for (int i = 0; i < size; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
      text += "\"k" + std::to_string(repeated) + "\":\"again\",\"last\":true}";
      auto r = Read(text);
      ASSERT_TRUE(r.ok()) << text;
      ASSERT_EQ(r.value().members().size(), static_cast<size_t>(size) + 1) << text;
      EXPECT_EQ(r.value().members()[repeated].second.text(), "again") << text;
      EXPECT_EQ(r.value().members().back().first, "last") << text;
    }
  }
}

TEST(ReaderTest, SurrogateEscapesWithoutTheirPartnerReadAsReplacement) {
  const std::string replacement = "\xef\xbf\xbd";
  struct Case {
    const char* json;
    std::string want;
  };
  const Case cases[] = {
      {R"(["\ud800"])", replacement},
      {R"(["a\uDC00b"])", "a" + replacement + "b"},
      {R"(["\ud800\ud800\udc00"])", replacement + "\xf0\x90\x80\x80"},
      {R"(["\ud83d\ude00"])", "\xf0\x9f\x98\x80"},
      {R"(["\\ud800"])", "\\ud800"},
  };
  for (const Case& c : cases) {
    auto r = Read(c.json);
    ASSERT_TRUE(r.ok()) << c.json << ": " << r.error().Text();
    EXPECT_EQ(r.value().items()[0].text(), c.want) << c.json;
  }
}

TEST(ReaderTest, DeepNestingFailsCleanly) {
  std::string deep(20000, '[');
  EXPECT_EQ(Read(deep).error().Text(), "exceeded max depth");
}

TEST(ReaderTest, FindFoldedPrefersExactKey) {
  auto v = Read(R"({"name":"lower","NAME":"upper","Other":1})").value();
  EXPECT_EQ(v.FindFolded("name")->text(), "lower");
  EXPECT_EQ(v.FindFolded("Name")->text(), "upper");
  EXPECT_EQ(v.FindFolded("other")->text(), "1");
  EXPECT_EQ(v.FindFolded("missing"), nullptr);
}

TEST(ReaderTest, NumbersAmongStringsKeepTheirPlaces) {
  auto v = Read(R"(["1.0", 2, "-3", {"k-4": 5e0}, -0])").value();
  EXPECT_EQ(Write(v).value(), R"(["1.0",2,"-3",{"k-4":5e0},-0])");
}

}  // namespace
}  // namespace base::json
