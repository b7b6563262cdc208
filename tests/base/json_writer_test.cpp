/*
 * Pins the exact text the JSON writer gives for numbers, strings, nested values and indentation,
 * and the blocks in which a streaming writer hands that text to its sink. Most tests compare with
 * a literal; the streaming ones take the text of Write as the truth and check that cutting it into
 * blocks changes nothing. A failure does not interrupt the calls: a Writer goes on taking them,
 * and the error is picked up at the end, from Finish or, with a sink, from error() and Flush.
 */
#include "base/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/json_reader.hpp"

namespace base::json {
namespace {

TEST(FormatNumberTest, NotationBoundaries) {
  struct Case {
    double in;
    const char* want;
  };
  // Positional notation holds from 1e-6 up to, but not including, 1e21, and an exponent is used
  // outside that range. Digits are the shortest that read back as the same double, so
  // 12345678901234567890.0 gives 17 digits padded with zeros to 12345678901234567000.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal itself is already
  // 9007199254740992.
  const Case cases[] = {
      {0, "0"},
      {2, "2"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.25e-7, "1.25e-7"},
      {1e-10, "1e-10"},
      {123456789.125, "123456789.125"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {9007199254740993.0, "9007199254740992"},
      {12345678901234567890.0, "12345678901234567000"},
      {-0.0, "-0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.in), c.want) << c.in;
}

// The first and third inputs are ones that FormatNumber writes with an exponent, 1e+21 and 1e-7;
// here zeros fill the places instead.
TEST(FormatNumberTest, PositionalNeverUsesAnExponent) {
  EXPECT_EQ(FormatPositional(1e21), "1000000000000000000000");
  EXPECT_EQ(FormatPositional(1.5e22), "15000000000000000000000");
  EXPECT_EQ(FormatPositional(1e-7), "0.0000001");
  EXPECT_EQ(FormatPositional(-2.5e-3), "-0.0025");
  EXPECT_EQ(FormatPositional(123.456), "123.456");
  EXPECT_EQ(FormatPositional(0), "0");
}

TEST(WriterTest, NonFiniteNumbersFail) {
  Writer w;
  w.BeginArray();
  // The failing call returns nothing to check, and EndArray may still follow it; the failure is
  // kept until Finish.
  w.Double(std::numeric_limits<double>::infinity());
  w.EndArray();
  auto r = w.Finish();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "json: unsupported value: +Inf");
  Writer n;
  n.Double(std::nan(""));
  EXPECT_EQ(n.Finish().error().Text(), "json: unsupported value: NaN");
  // Held in a value, too.
  Value list = Value::MakeArray({Value::Number(1), Value::Number(-HUGE_VAL)});
  EXPECT_EQ(Write(list).error().Text(), "json: unsupported value: -Inf");
}

// 9007199254740993 would come out ending in 992 if it passed through a double, so Int and Uint
// must format integers directly. The other two inputs are the ends of their ranges, where negating
// the minimum or using a signed type would overflow.
TEST(WriterTest, Int64Exact) {
  Writer w;
  w.BeginArray();
  w.Int(9007199254740993);
  w.Int(std::numeric_limits<int64_t>::min());
  w.Uint(std::numeric_limits<uint64_t>::max());
  w.EndArray();
  EXPECT_EQ(w.Finish().value(), "[9007199254740993,-9223372036854775808,18446744073709551615]");
}

TEST(WriterTest, StringEscapes) {
  struct Case {
    std::string in;
    bool html;
    const char* want;
  };
  const Case cases[] = {
      {"plain", true, R"("plain")"},
      {"q\"b\\", true, R"("q\"b\\")"},
      {"\n\r\t", true, R"("\n\r\t")"},
      {std::string("\x00\x01\x08\x0c\x1f", 5), true, R"("\u0000\u0001\u0008\u000c\u001f")"},
      {"\x7f", true, "\"\x7f\""},
      {"<a>&b", true, R"("\u003ca\u003e\u0026b")"},
      {"<a>&b", false, R"("<a>&b")"},
      {"\u2028\u2029", true, R"("\u2028\u2029")"},
      {"\u2028", false, R"("\u2028")"},
      {"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", true,
       "\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\""},
      {"a\xffz", true, R"("a\ufffdz")"},
      {"\xe4\xb8", true, R"("\ufffd\ufffd")"},
      {"\xc0\x80", true, R"("\ufffd\ufffd")"},
      {"\xed\xa0\x80", true, R"("\ufffd\ufffd\ufffd")"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendQuoted(out, c.in, c.html);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

// Plain bytes are skipped a word at a time: a byte that needs escaping is
// found at every place within and across words, among plain neighbours at
// the edges of the classes that need it.
TEST(WriterTest, EscapesFoundAtEveryOffset) {
  const std::pair<std::string, std::string> specials[] = {
      {"\"", R"(\")"},
      {"\\", R"(\\)"},
      {"\n", R"(\n)"},
      {std::string(1, '\0'), R"(\u0000)"},
      {"\x1f", R"(\u001f)"},
      {"<", R"(\u003c)"},
      {">", R"(\u003e)"},
      {"&", R"(\u0026)"},
      {"\xff", R"(\ufffd)"},
      {"\x80", R"(\ufffd)"},
      {"\xe4\xb8", R"(\ufffd\ufffd)"},
      {"\xe2\x80\xa8", R"(\u2028)"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  // These bytes sit next to the ones that need escaping: space follows 0x1f, ! and # surround the
  // quote, = lies between < and >, [ and ] surround the backslash, and 0x7f is the last byte
  // before 0x80. A range test that is off by one would escape one of them.
  const std::string plain = " !#%'=?[]~\x7f";
  for (const auto& [special, escaped] : specials) {
    // The plain text is 17 bytes long, more than two eight-byte words, so the special sequence
    // lands at each position in a word and also straddles the border between words.
    for (size_t at = 0; at <= 17; ++at) {
      std::string before, after;
      for (size_t i = 0; i < at; ++i) before += plain[i % plain.size()];
      // Counting goes on from at rather than from 0, so before and after are always the same 17
      // bytes cut at a different place. With at = 3 they are the first three plain bytes and then
      // the rest from % on.
      for (size_t i = at; i < 17; ++i) after += plain[i % plain.size()];
      std::string out;
      AppendQuoted(out, before + special + after, true);
      EXPECT_EQ(out, "\"" + before + escaped + after + "\"") << at << ": " << escaped;
    }
  }
  std::string out;
  // Without html the three characters < > & must not stop the scan, so the text passes through
  // whole.
  AppendQuoted(out, "0123456789<abcdef>&", false);
  EXPECT_EQ(out, R"("0123456789<abcdef>&")");
}

// For a terminal, DEL and the C1 controls (U+009B starts a control
// sequence) are escaped too; the characters around them, U+00A0 on, are
// not, and without the option nothing changes. A text written without it
// and escaped afterwards is the same text.
TEST(WriterTest, TerminalControlsAreEscapedWhenAsked) {
  struct Case {
    std::string in;
    const char* want;  // with escape_terminal_controls
  };
  const Case cases[] = {
      {"\x7f", R"("\u007f")"},
      {"\xc2\x80", R"("\u0080")"},
      {"\xc2\x9bH", R"("\u009bH")"},
      {"\xc2\x9f", R"("\u009f")"},
      {"\xc2\xa0 \xc3\xa9 \xe2\x80\x9b ~", "\"\xc2\xa0 \xc3\xa9 \xe2\x80\x9b ~\""},
      {"\x1b[2J\xc2\x9b<\u2028\xc2", R"("\u001b[2J\u009b\u003c\u2028\ufffd")"},
      {"0123456789abcdef\x7fghijklmnop\xc2\x85", R"("0123456789abcdef\u007fghijklmnop\u0085")"},
  };
  for (const Case& c : cases) {
    std::string escaped, unchanged;
    AppendQuoted(escaped, c.in, true, true);
    AppendQuoted(unchanged, c.in, true);
    EXPECT_EQ(escaped, c.want) << c.in;
    EXPECT_EQ(EscapeTerminalControls(unchanged), c.want) << c.in;
  }
  std::string unchanged;
  AppendQuoted(unchanged, "\x7f\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", true);
  EXPECT_EQ(unchanged, "\"\x7f\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0\"");

  // At every offset within and across words.
  const std::pair<std::string, std::string> specials[] = {
      {"\x7f", R"(\u007f)"},
      {"\xc2\x80", R"(\u0080)"},
      {"\xc2\x9b", R"(\u009b)"},
      {"\xc2\x9f", R"(\u009f)"},
  };
  for (const auto& [special, escaped] : specials) {
    for (size_t at = 0; at <= 17; ++at) {
      // The fill bytes are the printable ones at the edges: ~ is just below DEL and a space is
      // just above the C0 controls.
      const std::string before(at, '~'), after(17 - at, ' ');
      std::string quoted;
      AppendQuoted(quoted, before + special + after, false, true);
      EXPECT_EQ(quoted, "\"" + before + escaped + after + "\"") << at << ": " << escaped;
    }
  }

  // Keys as well as values, held in a value or written one by one.
  const Value v = Value::MakeObject({{"k\x7f", Value::String("v\xc2\x9b")}});
  EXPECT_EQ(Write(v, {.escape_terminal_controls = true}).value(), R"({"k\u007f":"v\u009b"})");
  EXPECT_EQ(Write(v).value(), "{\"k\x7f\":\"v\xc2\x9b\"}");
  Writer w({.indent = 2, .escape_terminal_controls = true});
  w.BeginObject();
  w.Key("\xc2\x9b");
  w.String("\x7f");
  w.EndObject();
  EXPECT_EQ(w.Finish().value(), "{\n  \"\\u009b\": \"\\u007f\"\n}");
}

// A document whose keys are out of alphabetical order both at the top and inside "a", so that kept
// order and sorted order give different texts. The empty list and object are there because they
// are written without a line break even when indenting.
Value Sample() {
  return Value::MakeObject({
      {"b", Value::MakeArray({Value::Integer(1), Value::String("x")})},
      {"a", Value::MakeObject({{"z", Value::Null()}, {"y", Value::Bool(true)}})},
      {"empty_list", Value::MakeArray()},
      {"empty_object", Value::MakeObject()},
      {"absent", Value::Null()},
  });
}

TEST(WriterTest, CompactKeepsMemberOrder) {
  EXPECT_EQ(
      Write(Sample()).value(),
      R"({"b":[1,"x"],"a":{"z":null,"y":true},"empty_list":[],"empty_object":{},"absent":null})");
}

TEST(WriterTest, SortedKeysAtEveryLevel) {
  EXPECT_EQ(
      Write(Sample(), {.sort_keys = true}).value(),
      R"({"a":{"y":true,"z":null},"absent":null,"b":[1,"x"],"empty_list":[],"empty_object":{}})");
}

// Sorting reaches down into the value given to WriteSorted but not outwards: the enclosing object
// keeps z before a, and the later Write keeps the order of its own members.
TEST(WriterTest, WriteSortedSortsOnlyThatValue) {
  Writer w;
  w.BeginObject();
  w.Key("z");
  w.WriteSorted(Sample());
  w.Key("a");
  w.Write(Sample());
  w.EndObject();
  EXPECT_EQ(w.Finish().value(),
            R"({"z":{"a":{"y":true,"z":null},"absent":null,"b":[1,"x"],"empty_list":[],)"
            R"("empty_object":{}},"a":{"b":[1,"x"],"a":{"z":null,"y":true},"empty_list":[],)"
            R"("empty_object":{},"absent":null}})");
}

TEST(WriterTest, IndentedByTwoAndFour) {
  const char* two =
      "{\n"
      "  \"b\": [\n"
      "    1,\n"
      "    \"x\"\n"
      "  ],\n"
      "  \"a\": {\n"
      "    \"z\": null,\n"
      "    \"y\": true\n"
      "  },\n"
      "  \"empty_list\": [],\n"
      "  \"empty_object\": {},\n"
      "  \"absent\": null\n"
      "}";
  EXPECT_EQ(Write(Sample(), {.indent = 2}).value(), two);
  EXPECT_EQ(Write(Value::MakeArray({Value::Integer(1)}), {.indent = 4}).value(), "[\n    1\n]");
  EXPECT_EQ(Write(Value::MakeArray(), {.indent = 4}).value(), "[]");
  EXPECT_EQ(Write(Value::String("s"), {.indent = 4}).value(), "\"s\"");
}

// Numbers that were read keep their spelling. 18446744073709551616 is 2^64, one more than a
// uint64_t holds, and 1.50 would lose its last zero if it were formatted anew.
TEST(WriterTest, NumberTextWrittenUnchanged) {
  auto v = Read(R"({"n":1.50,"big":18446744073709551616,"neg":-0})");
  ASSERT_TRUE(v.ok()) << v.error().Text();
  EXPECT_EQ(Write(v.value()).value(), R"({"n":1.50,"big":18446744073709551616,"neg":-0})");
}

// Keeps what a streaming writer hands it, one text per write; fails from
// the write numbered `fail_at` on (counting from 1), when it is not 0.
class KeptSink : public Sink {
 public:
  explicit KeptSink(size_t fail_at = 0) : fail_at_(fail_at) {}
  Error Write(std::string_view text) override {
    // The text is stored before the failure check, so a write that fails is counted and kept as
    // well. It is copied because a string_view does not own its bytes.
    writes.emplace_back(text);
    if (fail_at_ != 0 && writes.size() >= fail_at_) return Error::New("sink full");
    return {};
  }
  std::string Text() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
  std::vector<std::string> writes;

 private:
  size_t fail_at_;
};

// Handed to a sink in blocks of any size, the text is the one a writer
// without a sink makes whole, and no block but the last is short.
TEST(StreamingWriterTest, TheTextHandedIsTheWholeText) {
  const char* texts[] = {
      R"({"a":{"b":[[[]],{}],"c":[{"d":{"e":[1,2,{"f":null}]}}]}})",
      R"(["q\"b\\", "\n\r\t\u0000\u001f", "<a>&b", "\u2028\u2029", "\ud800"])",
      R"({"n":1.50,"big":18446744073709551616,"neg":-0,"exp":1E+300,"small":5e-324})",
      R"([[], {}, [{}], {"": []}, "", true, false, null])",
      "{\"caf\xc3\xa9\": \"\xe4\xb8\xad \xf0\x9f\x98\x80\", \"bad\": \"a\xffz\"}",
      R"({"z":1,"y":{"b":2,"a":[3,{"d":4,"c":5}]},"x":"s"})",
      R"("a lone string")",
      R"(42)",
  };
  const WriteOptions options[] = {{},
                                  {.escape_html = true, .indent = 4},
                                  {.escape_html = false, .indent = 2},
                                  {.sort_keys = true},
                                  {.escape_html = true, .indent = 4, .sort_keys = true}};
  for (const char* text : texts) {
    const Result<Value> v = Read(text);
    ASSERT_TRUE(v.ok()) << text << ": " << v.error().Text();
    for (const WriteOptions& o : options) {
      const std::string whole = Write(v.value(), o).value();
      // A block of 1 hands text over as early as possible, 5 makes tokens collect and cross the
      // limit, and 64 KiB is larger than any of these texts, so all of it waits for Flush.
      for (size_t block : {size_t{1}, size_t{5}, size_t{64 * 1024}}) {
        KeptSink sink;
        Writer w(o, sink, block);
        w.Write(v.value());
        // Flush adds its argument to the end of the text before handing over what is left. An
        // Error that converts to false means success.
        EXPECT_FALSE(w.Flush("\n"));
        EXPECT_EQ(sink.Text(), whole + "\n") << text << " in blocks of " << block;
        // Written as i + 1 < size() because size() - 1 would wrap round if there were no writes.
        // The last block is left out since it holds whatever remains.
        for (size_t i = 0; i + 1 < sink.writes.size(); ++i) {
          EXPECT_GE(sink.writes[i].size(), block) << text << ", write " << i;
        }
      }
    }
  }
}

TEST(StreamingWriterTest, NothingIsHandedAfterANumberThatFails) {
  struct Case {
    size_t block;
    const char* handed;
  };
  // With a large block the failure comes before anything was handed, and
  // nothing is; with small ones the blocks before the failure were.
  const Case cases[] = {{64 * 1024, ""}, {1, R"(["a","b")"}, {6, R"(["a","b")"}};
  for (const Case& c : cases) {
    KeptSink sink;
    Writer w({}, sink, c.block);
    w.BeginArray();
    w.String("a");
    w.String("b");
    w.Double(std::numeric_limits<double>::infinity());
    w.String("c");
    w.EndArray();
    // A value that cannot be written is not a failure of the sink, so Flush reports none and the
    // reason has to be read from error(). A caller needs to check both.
    EXPECT_FALSE(w.Flush("\n"));
    EXPECT_EQ(w.error().Text(), "json: unsupported value: +Inf");
    EXPECT_EQ(sink.Text(), c.handed) << c.block;
  }
}

TEST(StreamingWriterTest, AFailedSinkIsNotTriedAgain) {
  KeptSink sink(/*fail_at=*/2);
  Writer w({}, sink, 1);
  w.BeginArray();
  for (const char* s : {"a", "b", "c", "d"}) w.String(s);
  w.EndArray();
  const Error e = w.Flush("\n");
  EXPECT_EQ(e.Text(), "sink full");
  // With a block of 1 the bracket is the first write and "a" the second, which fails. The sink
  // records failed writes too, so two entries prove that "b" and the rest were never offered.
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"[", "\"a\""}));
  EXPECT_FALSE(w.error());
}

}  // namespace
}  // namespace base::json
