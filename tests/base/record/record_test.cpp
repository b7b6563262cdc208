/*
 * Checks the mapping between C++ records and JSON that is driven by a table of fields per type.
 * Three small records cover the field kinds and presence rules; their Describe functions supply
 * the tables, whose row order is also the order of members written. Most tests go through text: a
 * record is written and compared with a literal, or a text is read and the record or the error
 * message compared. The later ones cover decoding straight from parser events, values of open
 * type, and the binary form, which treats its target differently from a plain read.
 */
#include "base/record/record.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "base/record/fields.hpp"
#include "support/records.hpp"

namespace base::record {
namespace {

using Object = base::json::Value;

using testing_support::Json;
using testing_support::Read;
using testing_support::ReadFailure;

// Test-only records with one field per kind and presence rule.
struct Inner {
  std::optional<std::string> Name;
  std::string Note;
  bool operator==(const Inner&) const = default;
};
// The pointer parameter serves only to select the overload by record type and is never
// dereferenced. The descriptor is a static local, so it is built once, on first use, and the
// reference returned stays valid afterwards.
const Descriptor& Describe(const Inner*) {
  using R = Inner;
  static const Descriptor d{"Inner", {Required<&R::Name>("name"), Plain<&R::Note>("note")}};
  return d;
}

// Each kind of value appears three times, once per presence rule. Required writes null when unset;
// Plain has no unset state and is left out at its zero value; WhenSet is left out only when unset,
// so a set 0 or "" is still written.
struct Scalars {
  std::optional<std::string> ReqText;
  std::string PlainText;
  std::optional<std::string> SetText;
  std::optional<double> ReqNum;
  double PlainNum = 0;
  std::optional<double> SetNum;
  std::optional<int64_t> ReqInt;
  int64_t PlainInt = 0;
  std::optional<int64_t> SetInt;
  std::optional<bool> ReqBool;
  bool PlainBool = false;
  std::optional<bool> SetBool;
  bool operator==(const Scalars&) const = default;
};
const Descriptor& Describe(const Scalars*) {
  using R = Scalars;
  static const Descriptor d{
      "Scalars",
      {
          Required<&R::ReqText>("reqText"),
          Plain<&R::PlainText>("plainText"),
          WhenSet<&R::SetText>("setText"),
          Required<&R::ReqNum>("reqNum"),
          Plain<&R::PlainNum>("plainNum"),
          WhenSet<&R::SetNum>("setNum"),
          Required<&R::ReqInt>("reqInt"),
          Plain<&R::PlainInt>("plainInt"),
          WhenSet<&R::SetInt>("setInt"),
          Required<&R::ReqBool>("reqBool"),
          Plain<&R::PlainBool>("plainBool"),
          WhenSet<&R::SetBool>("setBool"),
      },
  };
  return d;
}

// Always on an optional writes null when it is unset, as Required does. AlwaysDate is not
// optional, so its untouched state is the zero date, written as year 1. PlainList is left out when
// empty, whereas an empty AlwaysList is written as [].
struct Composites {
  std::optional<base::DateTime> ReqDate;
  std::optional<base::DateTime> SetDate;
  base::DateTime AlwaysDate;
  std::optional<TextList> ReqList;
  std::optional<TextList> AlwaysList;
  TextList PlainList;
  std::optional<RecordList<Inner>> Records;
  std::optional<Inner> Nested;
  std::optional<Inner> ReqNested;
  std::optional<TextMap> Map;
  std::optional<Object> Open;
  bool operator==(const Composites&) const = default;
};
const Descriptor& Describe(const Composites*) {
  using R = Composites;
  static const Descriptor d{
      "Composites",
      {
          Required<&R::ReqDate>("reqDate"),
          WhenSet<&R::SetDate>("setDate"),
          Always<&R::AlwaysDate>("alwaysDate"),
          Required<&R::ReqList>("reqList"),
          Always<&R::AlwaysList>("alwaysList"),
          Plain<&R::PlainList>("plainList"),
          Always<&R::Records>("records"),
          WhenSet<&R::Nested>("nested"),
          Required<&R::ReqNested>("reqNested"),
          Always<&R::Map>("map"),
          WhenSet<&R::Open>("open"),
      },
  };
  return d;
}

TEST(RecordJsonTest, EachKindUnsetEmptyAndSet) {
  struct Case {
    const char* state;
    std::function<void(Scalars&)> fill;
    const char* want;
  };
  // The "empty" state separates the rules: setNum appears as 0 because it was set, while plainNum,
  // also 0, is missing. Reading each text back must give an equal record, so null has to return as
  // unset, and a missing plain member as its zero value.
  const Case cases[] = {
      {"unset", [](Scalars&) {}, R"({"reqText":null,"reqNum":null,"reqInt":null,"reqBool":null})"},
      {"empty",
       [](Scalars& s) {
         s.ReqText = s.SetText = "";
         s.ReqNum = s.SetNum = 0;
         s.ReqInt = s.SetInt = 0;
         s.ReqBool = s.SetBool = false;
       },
       R"({"reqText":"","setText":"","reqNum":0,"setNum":0,"reqInt":0,"setInt":0,)"
       R"("reqBool":false,"setBool":false})"},
      {"set",
       [](Scalars& s) {
         s.ReqText = "a";
         s.PlainText = "b";
         s.SetText = "c";
         s.ReqNum = 2;
         s.PlainNum = 0.000001;
         s.SetNum = 1e-7;
         s.ReqInt = -3;
         s.PlainInt = 9007199254740993;
         s.SetInt = 5;
         s.ReqBool = s.SetBool = true;
         s.PlainBool = true;
       },
       R"({"reqText":"a","plainText":"b","setText":"c","reqNum":2,"plainNum":0.000001,)"
       R"("setNum":1e-7,"reqInt":-3,"plainInt":9007199254740993,"setInt":5,"reqBool":true,)"
       R"("plainBool":true,"setBool":true})"},
  };
  for (const Case& c : cases) {
    Scalars s;
    c.fill(s);
    const std::string json = Json(s);
    EXPECT_EQ(json, c.want) << c.state;
    EXPECT_EQ(Read<Scalars>(json), s) << c.state;
  }
}

TEST(RecordJsonTest, EachCompositeUnsetEmptyAndSet) {
  struct Case {
    const char* state;
    std::function<void(Composites&)> fill;
    const char* want;
  };
  const Case cases[] = {
      {"unset", [](Composites&) {},
       R"({"reqDate":null,"alwaysDate":"0001-01-01T00:00:00.000Z","reqList":null,)"
       R"("alwaysList":null,"records":null,"reqNested":null,"map":null})"},
      {"empty",
       [](Composites& c) {
         // The Unix epoch is a real date in 1970 and not the zero date, so it differs from the
         // untouched AlwaysDate of the case above.
         c.ReqDate = c.SetDate = base::DateTime::FromUnix(0);
         c.AlwaysDate = base::DateTime::FromUnix(0);
         c.ReqList = c.AlwaysList = TextList{};
         c.Records = RecordList<Inner>{};
         c.Nested = c.ReqNested = Inner{};
         c.Map = TextMap{};
         c.Open = Object::MakeObject();
       },
       R"({"reqDate":"1970-01-01T00:00:00.000Z","setDate":"1970-01-01T00:00:00.000Z",)"
       R"("alwaysDate":"1970-01-01T00:00:00.000Z","reqList":[],"alwaysList":[],"records":[],)"
       R"("nested":{"name":null},"reqNested":{"name":null},"map":{},"open":{}})"},
      {"set",
       [](Composites& c) {
         // Only milliseconds are written and the rest is cut off: 123456789 nanoseconds become
         // .123.
         c.ReqDate = base::DateTime::FromCivil(2019, 5, 1, 12, 0, 0, 123456789);
         // The last argument is an offset of 7200 seconds. The clock time is the local one and is
         // kept as given, so the text reads 14:30 with +02:00 and is not converted to UTC.
         c.SetDate = base::DateTime::FromCivil(2019, 5, 1, 14, 30, 0, 250000000, 7200);
         c.AlwaysDate = base::DateTime::FromCivil(1, 1, 1, 0, 0, 1);
         c.ReqList = TextList{"a"};
         c.AlwaysList = TextList{"b", "c"};
         c.PlainList = TextList{"d"};
         // An entry of a record list may itself be unset; it is written as null and so keeps its
         // position.
         c.Records = RecordList<Inner>{Inner{"x", "y"}, std::nullopt};
         c.Nested = Inner{"n", ""};
         c.ReqNested = Inner{std::nullopt, "note"};
         // Map keys are written in byte order, in which capitals precede small letters: B, a, b.
         c.Map = TextMap{{"b", "2"}, {"a", "1"}, {"B", "3"}};
         c.Open = Object::String("text");
       },
       R"({"reqDate":"2019-05-01T12:00:00.123Z","setDate":"2019-05-01T14:30:00.250+02:00",)"
       R"("alwaysDate":"0001-01-01T00:00:01.000Z","reqList":["a"],"alwaysList":["b","c"],)"
       R"("plainList":["d"],"records":[{"name":"x","note":"y"},null],"nested":{"name":"n"},)"
       R"("reqNested":{"name":null,"note":"note"},"map":{"B":"3","a":"1","b":"2"},)"
       R"("open":"text"})"},
  };
  for (const Case& c : cases) {
    Composites v;
    c.fill(v);
    const std::string json = Json(v);
    EXPECT_EQ(json, c.want) << c.state;
    Composites back = Read<Composites>(json);
    // Date-times come back to the millisecond.
    if (v.ReqDate) v.ReqDate = base::DateTime::Parse(v.ReqDate->Format()).value();
    EXPECT_EQ(back, v) << c.state;
  }
}

TEST(RecordJsonTest, WritesIndentedAndEscaped) {
  Inner in{"<a&b>", ""};
  base::Result<std::string> r = ToJson(in, {.indent = 4});
  // The empty Note is a plain field and is left out, so the object has one member. Indentation
  // does not turn off the escaping of < > &.
  EXPECT_EQ(r.value(), "{\n    \"name\": \"\\u003ca\\u0026b\\u003e\"\n}");
}

TEST(RecordJsonTest, NonFiniteNumberCannotBeWritten) {
  Scalars s;
  s.ReqNum = std::numeric_limits<double>::infinity();
  base::Result<std::string> r = ToJson(s);
  EXPECT_EQ(r.error().Text(), "json: unsupported value: +Inf");
}

TEST(RecordReadTest, MatchesMembersByKeyThenWithoutCase) {
  EXPECT_EQ(Read<Inner>(R"({"NAME":"a"})").Name, "a");
  // An exact spelling has no priority over one that differs in case: only the order in the text
  // counts, as the next cases confirm from the other side.
  EXPECT_EQ(Read<Inner>(R"({"Name":"a","name":"b"})").Name, "b");
  // The later of two matching members wins, exact or folded.
  EXPECT_EQ(Read<Inner>(R"({"name":"b","NAME":"a"})").Name, "a");
  EXPECT_EQ(Read<Inner>(R"({"name":"a","name":"b"})").Name, "b");
  // An unknown member is skipped together with everything inside it, and "nam" shows that a shared
  // prefix is not a match.
  EXPECT_EQ(Read<Inner>(R"({"unknown":{"deep":[1,2]},"name":"a","nam":"x"})"), (Inner{"a", ""}));
}

TEST(RecordReadTest, NullOrMissingLeavesUnset) {
  Scalars s = Read<Scalars>(
      R"({"reqText":null,"plainText":null,"setNum":null,"reqBool":null,"plainInt":null})");
  EXPECT_EQ(s, Scalars{});
  Composites c = Read<Composites>(
      R"({"reqDate":null,"alwaysDate":null,"reqList":null,"records":[null,{"name":"a"}],)"
      R"("nested":null,"map":{"k":null},"open":null})");
  EXPECT_FALSE(c.ReqDate);
  EXPECT_TRUE(c.AlwaysDate.IsZero());
  EXPECT_FALSE(c.ReqList);
  ASSERT_TRUE(c.Records);
  // A null entry in a list of records still takes a place, as an unset entry. In the map below, a
  // null value keeps its key and gives empty text.
  EXPECT_EQ(*c.Records, (RecordList<Inner>{std::nullopt, Inner{"a", ""}}));
  EXPECT_FALSE(c.Nested);
  EXPECT_EQ(c.Map, (TextMap{{"k", ""}}));
  EXPECT_FALSE(c.Open);
  // Null for a member of a filled record: optional fields become unset, plain
  // values stay.
  Inner filled{"a", "b"};
  ASSERT_FALSE(FromJsonText(R"({"name":null,"note":null})", filled));
  EXPECT_EQ(filled, (Inner{std::nullopt, "b"}));
}

// With FromJsonText a null document changes nothing in the target, whereas UnmarshalBinary resets
// it to an empty record.
TEST(RecordReadTest, TopLevelNullLeavesTheRecord) {
  Inner in{"a", ""};
  EXPECT_FALSE(FromJsonText("null", in));
  EXPECT_EQ(in, (Inner{"a", ""}));
}

TEST(RecordReadTest, TypesAreStrict) {
  struct Case {
    const char* json;
    const char* want;
  };
  // Integers are judged by their spelling: 1e3 is refused although its value is whole, and
  // 9223372036854775808 is one above the largest int64_t. The message names the type expected and,
  // for a member, the field.
  const Case cases[] = {
      {R"({"reqText":1})",
       "json: cannot unmarshal number 1 into Go struct field Scalars.reqText of type string"},
      {R"({"reqNum":"1"})",
       "json: cannot unmarshal string into Go struct field Scalars.reqNum of type float64"},
      {R"({"reqInt":1.5})",
       "json: cannot unmarshal number 1.5 into Go struct field Scalars.reqInt of type int64"},
      {R"({"plainInt":1e3})",
       "json: cannot unmarshal number 1e3 into Go struct field Scalars.plainInt of type int64"},
      {R"({"setInt":9223372036854775808})",
       "json: cannot unmarshal number 9223372036854775808 into Go struct field Scalars.setInt of "
       "type int64"},
      {R"({"reqBool":"true"})",
       "json: cannot unmarshal string into Go struct field Scalars.reqBool of type bool"},
      {R"([1])", "json: cannot unmarshal array into Go value of type Scalars"},
      {R"("x")", "json: cannot unmarshal string into Go value of type Scalars"},
      {R"({"reqText":)", "unexpected end of JSON input"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFailure<Scalars>(c.json), c.want) << c.json;
  // A number beyond the range of a 64-bit float makes the document unreadable.
  EXPECT_NE(ReadFailure<Scalars>(R"({"reqNum":1e400})"), "");
  EXPECT_NE(ReadFailure<Composites>(R"({"open":[-1e400]})"), "");

  // In a nested failure the record named is the innermost one, but the path runs from the top:
  // Inner.records.name. A bad element of a list or map is reported under the field that holds it,
  // with the element's type, so [1] in reqList gives "type string" and not "type []string".
  const Case composite_cases[] = {
      {R"({"reqDate":"2019-05-01 12:00:00Z"})",
       "parsing time \"2019-05-01 12:00:00Z\": not a date-time of the form "
       "2006-01-02T15:04:05Z07:00"},
      {R"({"reqDate":0})",
       "json: cannot unmarshal number 0 into Go struct field Composites.reqDate of type date-time"},
      {R"({"reqList":"a"})",
       "json: cannot unmarshal string into Go struct field Composites.reqList of type []string"},
      {R"({"reqList":[1]})",
       "json: cannot unmarshal number 1 into Go struct field Composites.reqList of type string"},
      {R"({"records":[{"name":true}]})",
       "json: cannot unmarshal bool into Go struct field Inner.records.name of type string"},
      {R"({"nested":[]})",
       "json: cannot unmarshal array into Go struct field Composites.nested of type Inner"},
      {R"({"map":{"a":1}})",
       "json: cannot unmarshal number 1 into Go struct field Composites.map of type string"},
  };
  for (const Case& c : composite_cases) {
    EXPECT_EQ(ReadFailure<Composites>(c.json), c.want) << c.json;
  }
}

// A member that does not fit leaves its field, and reading goes on: the
// members after it, in the same record, in nested records and in lists, are
// still read, and the first failure in the document is the one given.
TEST(RecordReadTest, AFailureLeavesItsFieldAndTheRestIsRead) {
  Scalars s;
  // The start value differs from zero so that a field left alone can be told from one that was
  // cleared.
  s.PlainNum = 7;
  // Two members fail here, plainNum and later plainInt. The error is the one for plainNum, and
  // plainBool, after both, is still read.
  EXPECT_EQ(FromJsonText(R"({"plainNum":"x","plainText":"b","plainInt":1.5,"plainBool":true})", s)
                .Text(),
            "json: cannot unmarshal string into Go struct field Scalars.plainNum of type float64");
  Scalars want;
  want.PlainNum = 7;
  want.PlainText = "b";
  want.PlainBool = true;
  EXPECT_EQ(s, want);

  Composites c;
  EXPECT_EQ(
      FromJsonText(R"({"records":[{"note":1,"name":"a"},{"name":"b"}],"nested":{"note":[]},)"
                   R"("map":{"k":2,"l":"v"},"plainList":["x"]})",
                   c)
          .Text(),
      "json: cannot unmarshal number 1 into Go struct field Inner.records.note of type string");
  // The record whose note failed stays in the list with the name that followed the failure.
  EXPECT_EQ(c.Records, (RecordList<Inner>{Inner{"a", ""}, Inner{"b", ""}}));
  // Nested becomes set although its only member failed: the object itself was of the right type.
  // In the same way the map keeps the key k, with empty text.
  EXPECT_EQ(c.Nested, Inner{});
  EXPECT_EQ(c.Map, (TextMap{{"k", ""}, {"l", "v"}}));
  EXPECT_EQ(c.PlainList, TextList{"x"});
}

TEST(RecordReadTest, IntegersBeyondFloatPrecisionSurvive) {
  // 2^53 + 1 would become 9007199254740992 on its way through a double. The three nulls are the
  // other required fields, which are always written, so the output can equal the input exactly.
  const char* json = R"({"reqText":null,"reqNum":null,"reqInt":9007199254740993,"reqBool":null})";
  Scalars s = Read<Scalars>(json);
  EXPECT_EQ(s.ReqInt, 9007199254740993);
  EXPECT_EQ(Json(s), json);
}

TEST(RecordReadTest, InvalidUtf8BecomesReplacementCharacter) {
  // The literal is split after \xff because b is a hexadecimal digit and would otherwise be taken
  // as part of the escape.
  Inner in = Read<Inner>(
      "{\"name\":\"a\xff"
      "b\"}");
  EXPECT_EQ(in.Name,
            "a\xEF\xBF\xBD"
            "b");
}

// Records are read straight from the parser's events, with the outcome of
// the tree's reading; only a text that fails to parse is left to the tree.
// An object with two members for one field (a key repeated, or another
// spelling of it) is read again in the tree's order: each key at its first
// place with its later value, failures in that order.
TEST(RecordReadTest, StraightReadingTakesWhatItCanAndAgreesWithTheTree) {
  const struct {
    const char* json;
    bool straight;
  } cases[] = {
      {R"({"reqText":"a","plainNum":1.5,"reqInt":3,"setBool":true,"plainText":"\u00e9"})", true},
      {R"({"records":[{"name":"x"},null],"map":{"a":"1","b":null},"open":{"b":[1.50,-0]},)"
       R"("nested":{"name":"n","NOTE":"m"},"reqDate":"2019-05-01T12:00:00Z"})",
       true},
      {R"({"unknown":{"deep":[1,{"x":null}],"s":"\ud800"},"reqList":["a"],"alwaysList":null})",
       true},
      {R"({"reqDate":1,"alwaysDate":true,"reqList":"a","map":{"a":1},"records":[{"name":2}]})",
       true},
      {R"({"reqDate":"2019-05-01 12:00:00"})", true},
      {R"({"records":{},"map":[],"nested":"x","reqList":[1]})", true},
      {R"({"reqList":["a"]} trailing)", false},
      {R"({"nested":{"name":"a","NAME":"b"}})", true},
      {R"({"nested":{"name":"a","NAME":"b","name":"c"},"reqText":"t"})", true},
      {R"({"nested":{"name":"a"},"nested":{"note":"b"}})", true},
      {R"({"nested":{"name":"a"},"nested":null,"records":[{"name":"x","name":null}]})", true},
      {R"({"reqDate":1,"reqList":"a","reqDate":"2019-05-01T12:00:00Z","x":1,"x":2})", true},
      {R"({"reqList":["a"],"records":[{"name":2,"NAME":"b"}],"reqList":[1]})", true},
      {R"({"map":{"k":"1","k":2}})", true},
      {R"({"map":{"a":1,"b":"2","a":"3","c":4},"map":{"d":"5"}})", true},
      {R"({"unknown":{1:2},"reqList":["a"]})", false},
      {R"({"nested":{"name":"a","name":"b","note":1:2}})", false},
      {R"({"reqNum":1e400})", false},
      {R"({"reqNum":1e-400})", true},
  };
  for (const auto& c : cases) {
    Composites tree;
    const base::Error tree_error = FromJsonText(c.json, tree);
    Composites read;
    // There are two layers of result: nullopt means the text was left to the tree, while an Error
    // inside the optional is the outcome, which may itself be success or failure.
    const std::optional<base::Error> straight = DecodeStraight(c.json, read);
    EXPECT_EQ(straight.has_value(), c.straight) << c.json;
    if (straight) {
      EXPECT_EQ(straight->Text(), tree_error.Text()) << c.json;
      // The records are compared even when both readings failed, because the fields filled despite
      // a failure must agree as well.
      EXPECT_EQ(Json(read), Json(tree)) << c.json;
    }
    // Either way, the reading gives the tree's outcome.
    ReadFailure<Composites>(c.json);
  }
}

TEST(OpenValueTest, WrittenWithSortedKeysAndNumberTextKept) {
  Composites c = Read<Composites>(R"({"open":{"b":1.50,"a":[true,null,"x",{"z":1,"y":2e0}]}})");
  ASSERT_TRUE(c.Open);
  base::Result<std::string> open = ToJson(*c.Open);
  // Members are sorted in the nested object too, but the elements of the array keep their places,
  // and 1.50 and 2e0 keep their spelling.
  EXPECT_EQ(open.value(), R"({"a":[true,null,"x",{"y":2e0,"z":1}],"b":1.50})");
  // Through the binary form the numbers are held as floats.
  Composites binary;
  ASSERT_FALSE(UnmarshalBinary(R"({"open":{"b":1.50,"a":9007199254740993}})", binary));
  // Both numbers are written anew from a double: 1.50 loses its zero, and the large integer, 2^53
  // + 1, is rounded to the even neighbour ending in 992.
  EXPECT_EQ(ToJson(*binary.Open).value(), R"({"a":9007199254740992,"b":1.5})");
}

TEST(OpenValueTest, AcceptsEveryKindOfValue) {
  // Each text is already compact and has at most one key, so sorting and formatting leave nothing
  // to change and the output must equal the input.
  for (const char* v : {R"({"k":1})", "[1,2]", "\"t\"", "3.25", "true", "false"}) {
    Composites c = Read<Composites>(std::string(R"({"open":)") + v + "}");
    ASSERT_TRUE(c.Open) << v;
    EXPECT_EQ(ToJson(*c.Open).value(), v);
  }
}

TEST(BinaryFormTest, AbsentRecordGivesNoBytes) {
  // The cast gives the null pointer a record type. An absent record is a success with zero bytes,
  // not the text null.
  base::Result<std::string> r = MarshalBinary(static_cast<const Inner*>(nullptr));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.value(), "");
  Inner in{"a", "b"};
  EXPECT_EQ(MarshalBinary(&in).value(), R"({"name":"a","note":"b"})");
  EXPECT_EQ(MarshalBinary(in).value(), R"({"name":"a","note":"b"})");
}

TEST(BinaryFormTest, UnmarshalTrimsNulBytesAndReplacesTheTarget) {
  const char bytes[] = "\0\0{\"name\":\"a\"}\0";
  Inner target{"old", "old note"};
  // sizeof counts the terminator that the compiler adds, and subtracting 1 removes it. What
  // remains is two NUL bytes in front of the object and the one written out behind it; the
  // explicit length is needed since the first byte would end a C string.
  ASSERT_FALSE(UnmarshalBinary(std::string_view(bytes, sizeof bytes - 1), target));
  // The whole record is replaced, not merged.
  EXPECT_EQ(target, (Inner{"a", ""}));
  ASSERT_FALSE(UnmarshalBinary("null", target));
  EXPECT_EQ(target, Inner{});
}

TEST(BinaryFormTest, FailedUnmarshalLeavesTheTarget) {
  Inner target{"keep", "this"};
  // In the second text the name is good and only the note fails, so the name "a" must not reach
  // the target: it is all or nothing, unlike FromJsonText, which keeps what it could read. The
  // empty text and the second {} after a complete value are errors too, and [] parses but is not a
  // record.
  for (const char* bad : {"not json", R"({"name":"a","note":7})", "", "{} {}", "[]"}) {
    EXPECT_TRUE(UnmarshalBinary(bad, target)) << bad;
    EXPECT_EQ(target, (Inner{"keep", "this"})) << bad;
  }
}

TEST(DescriptorTest, RowsKeepTableOrderAndOptions) {
  const Descriptor& d = DescriptorOf<Composites>();
  EXPECT_EQ(d.name(), "Composites");
  ASSERT_EQ(d.fields().size(), 11u);
  EXPECT_EQ(d.fields()[0].key, "reqDate");
  EXPECT_EQ(d.fields()[0].presence, Presence::kRequired);
  // Match ignores case and returns a pointer to the row in the descriptor's own table, not to a
  // copy, which is why addresses can be compared. No match gives nullptr.
  EXPECT_EQ(d.Match("REQDATE"), &d.fields()[0]);
  EXPECT_EQ(d.Match("missing"), nullptr);
  // The choices are passed as the text of a JSON array, so "b c" stays one choice despite its
  // space. Both calls can be chained on the field, and each leaves what the other has set.
  FieldSpec f = Plain<&Inner::Note>("note").OneOf(R"(["a","b c"])").ReportedAs("x.note");
  EXPECT_TRUE(f.enumerated);
  EXPECT_EQ(f.one_of, (std::vector<std::string>{"a", "b c"}));
  EXPECT_EQ(f.reported, "x.note");
}

}  // namespace
}  // namespace base::record
