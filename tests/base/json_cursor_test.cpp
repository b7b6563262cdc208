#include "base/json_cursor.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "base/json_reader.hpp"
#include "base/json_writer.hpp"
#include "base/record/record.hpp"
#include "support/child.hpp"

namespace base::json {
namespace {

struct CursorCase {
  std::string text;
  // Whether the cursor takes the text itself rather than leaving it to Read.
  bool taken;
  bool first_value_only = false;
};

// The cursor takes only what Read takes and reads it into the same tree;
// what it leaves to Read is a failure of Read's, which Check gives without
// a tree.
TEST(CursorTest, TakesWhatReadTakesAndReadsItTheSame) {
  const std::string deepest = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
  const std::string too_deep = '[' + deepest + ']';
  const std::string long_plain(70, 'x');
  const CursorCase cases[] = {
      {R"({"a":1,"b":[true,false,null],"c":"x","d":{}})", true},
      {" \t\r\n[ ] \n", true},
      {"\xef\xbb\xbf[1]", true},  // a byte order mark
      {"\xef\xbb[1]", false},
      {R"(["\u00e9\n\t\/\\\"\b\f\r"])", true},
      {R"(["\ud83d\ude00", "\ud800", "a\uDC00b", "\ud800\ud800\udc00", "\\ud800"])", true},
      {"[\"a\xff\xfe"
       "b\", \"\xc3\xa9\", \"\xe2\x82\", \"\xf4\x90\x80\x80\", \"\xed\xa0\x80\"]",
       true},
      {"[\"" + long_plain + "\", \"" + long_plain + "\\n" + long_plain + "\"]", true},
      {"[\"" + long_plain + "\xff" + long_plain + "\"]", true},
      {R"([-0, 0, -0.0, 0.5e-3, 1E+2, -7, 123456789012345678901234567890, 18446744073709551616])",
       true},
      {R"({"k":1,"j":2,"k":[3]})", true},  // the later value in the earlier place
      {R"({"a":1} trailing [garbage)", true, true},
      {R"({"a":1} trailing [garbage)", false},
      {"01", true, true},
      {"nullx", true, true},
      {"-5-3", true, true},
      {deepest, true},
      {too_deep, false},
      {"[1e400]", false},
      {"[1e-400, -2.5e-330, 0e-99999, 1e-99999999999999999999]", true},  // underflow
      {"[-1e400]", false},
      {"[123456789012345678901234567890e300]", false},
      {"[1,]", false},
      {"{,}", false},
      {"[}", false},
      {"{]", false},
      {R"({"a" 1})", false},
      {R"({"a":1,})", false},
      {R"({1:2})", false},
      {"[01]", false},
      {"[-]", false},
      {"[1.]", false},
      {"[1e]", false},
      {"[1e+]", false},
      {"[.5]", false},
      {"[+1]", false},
      {"tru", false},
      {"[nul]", false},
      {"\"abc", false},
      {"", false},
      {"[", false},
      {"[\"\x01\"]", false},
      {R"(["\q"])", false},
      {R"(["\u12g4"])", false},
      {"[\"\\u12", false},
      {"[1,\xff]", false},
      {"[1] x", false},
      {"[1] [2]", false},
  };
  for (const CursorCase& c : cases) {
    Cursor in(c.text);
    Value v;
    in.ReadValue(v);
    const bool taken = in.End(c.first_value_only);
    const Result<Value> read = Read(c.text, {.first_value_only = c.first_value_only});
    EXPECT_EQ(taken, c.taken) << c.text;
    EXPECT_EQ(Check(c.text, {.first_value_only = c.first_value_only}).Text(),
              read.ok() ? "" : read.error().Text())
        << c.text;
    if (taken) {
      ASSERT_TRUE(read.ok()) << c.text;
      EXPECT_TRUE(v == read.value()) << c.text;
    } else {
      EXPECT_FALSE(read.ok()) << c.text;
    }
  }
}

// Skipping a value checks it as reading it does, containers included,
// however deep, without recursion.
TEST(CursorTest, SkipChecksWhatItSkips) {
  const struct {
    const char* member;
    bool taken;
  } cases[] = {
      {R"({"a":[1,{"b":null}],"c":"\ud800"})", true},
      {R"([[],{},[[]],"x"])", true},
      {R"({"a":1,})", false},
      {R"({"a"})", false},
      {R"({1:2})", false},
      {"[1 2]", false},
      {"[}", false},
      {"{]", false},
      {"[1e400]", false},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("[") + c.member + ", 7]";
    Cursor in(text);
    in.BeginArray();
    ASSERT_TRUE(in.NextItem());
    in.Skip();
    if (in.NextItem()) {
      EXPECT_EQ(in.Number(), "7") << text;
      EXPECT_FALSE(in.NextItem()) << text;
    }
    EXPECT_EQ(in.End(false), c.taken) << text;
  }
  std::string deep = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
  Cursor in(deep);
  in.Skip();
  EXPECT_TRUE(in.End(false));
  deep = '[' + deep + ']';
  Cursor deeper(deep);
  deeper.Skip();
  EXPECT_FALSE(deeper.End(false));
}

TEST(ReaderTest, NestingBeyondTheLimitFails) {
  const std::string deepest = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
  EXPECT_TRUE(Read(deepest).ok());
  EXPECT_EQ(Read('{' + std::string(R"("a":)") + deepest + '}').error().Text(),
            "exceeded max depth");
}

// Runs `body` on a thread of a 1 MiB stack in a child process, so that an
// overflow ends the child alone; gives the child's status.
int OnSmallStack(const std::function<int()>& body) {
  return testing_support::RunInChild([&] {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t{1} << 20);
    struct Work {
      const std::function<int()>* body;
      int status = 1;
    } work{&body};
    pthread_t thread;
    if (pthread_create(
            &thread, &attr,
            [](void* w) -> void* {
              auto* work = static_cast<Work*>(w);
              work->status = (*work->body)();
              return nullptr;
            },
            &work) != 0) {
      return 2;
    }
    pthread_join(thread, nullptr);
    return work.status;
  });
}

// Objects and arrays nested `depth` deep, each object with two members.
std::string Nested(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += i % 2 ? "[1," : R"({"b":2,"a":)";
  text += '0';
  for (size_t i = depth; i-- > 0;) text += i % 2 ? "]" : "}";
  return text;
}

// The deepest value the readers take is read, copied, written and
// destroyed on a small stack; one level more fails in words.
TEST(ReaderTest, TheDeepestValueIsSafeOnASmallStack) {
  const int status = OnSmallStack([] {
    const std::string deepest = Nested(kMaxDepth);
    Result<Value> read = Read(deepest);
    if (!read.ok()) return 3;
    Value copy = read.value();
    Result<std::string> written = Write(copy, {.indent = 2, .sort_keys = true});
    if (!written.ok()) return 4;
    Value decoded;
    if (base::record::DecodeJson(deepest, decoded) || !(decoded == copy)) return 5;
    const std::string deeper = Nested(kMaxDepth + 1);
    Value refused;
    if (Read(deeper).error().Text() != "exceeded max depth") return 6;
    if (base::record::DecodeJson(deeper, refused).Text() != "exceeded max depth") return 7;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace base::json
