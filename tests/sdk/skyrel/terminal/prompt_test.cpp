/*
 * Checks the questions a user is asked, with scripted input and captured output in place of a
 * terminal. A Prompt writes its text and default, reads one line, echoes it, and converts it to
 * the kind of variable the Destination points at. A wrong answer brings a retry line and the
 * question again, unless NoLoop is set, when the error is returned instead. The UI's Ask, Confirm,
 * SelectOne and AskForPassword are run over the same kind of streams. Expected output is compared
 * whole, so the order of question, echo and retry line is checked along with the words.
 */
#include "sdk/skyrel/terminal/prompt.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/strings.hpp"
#include "sdk/i18n/translate.hpp"
#include "sdk/skyrel/terminal/ui.hpp"
#include "support/colors.hpp"
#include "support/fake_host.hpp"
#include "support/input.hpp"

namespace sdk::skyrel::terminal {
namespace {

using testing_support::CapturedStream;
using testing_support::ScopedColors;
using testing_support::ScriptedInput;

// One answer given to one destination. The destination points at a variable of the test, so the
// value is checked after the whole table has run.
struct AnswerCase {
  Destination destination;
  const char* answer;
  const char* error;
};

// Free asks an open question and Choices a numbered one, both on the fixture's streams. What one
// question leaves unread in the input is there for the next, and the output gathers the text of
// them all.
class PromptTest : public ::testing::Test {
 protected:
  Prompt Free(PromptOptions options = {}) { return Prompt("Q", {}, options, in, out); }
  Prompt Choices(std::vector<std::string> choices, PromptOptions options = {}) {
    return Prompt("Pick", std::move(choices), options, in, out);
  }
  // Asks once, without a default mark, and gives the error's text.
  static std::string AnswerOnce(const Destination& destination, std::string_view answer) {
    // Each call has streams of its own, so no case can leave input behind for the next.
    ScriptedInput input(std::string(answer) + "\n");
    CapturedStream output;
    return Prompt("Q", {}, NoLoop(), input, output).Resolve(destination).Text();
  }
  // Makes a wrong answer come back as Resolve's error instead of being asked again.
  static PromptOptions NoLoop() {
    PromptOptions o;
    o.NoLoop = true;
    return o;
  }

  ScopedColors off{false};
  ScriptedInput in;
  CapturedStream out;
  CapturedStream err;
  // Declared last, because members are initialised in order of declaration and NewUI is handed the
  // three streams above.
  std::unique_ptr<UI> ui = NewUI(in, out, err);
};

TEST_F(PromptTest, Confirm) {
  struct Case {
    const char* answer;
    bool default_value;
    bool result;
    const char* error;
  } cases[] = {
      {"Yes\n", false, true, ""},
      {"y\n", false, true, ""},
      {"NO\n", true, false, ""},
      {"\n", false, false, ""},
      {"\n", true, true, ""},
      {"  n \r\n", true, false, ""},
      {"maybe\n", true, false, "input must be 'y', 'n', 'yes' or 'no'"},
  };
  for (const Case& c : cases) {
    ScriptedInput input(c.answer);
    CapturedStream output;
    std::unique_ptr<UI> u = NewUI(input, output, err);
    // Answers match without regard to case and without outer blanks: "  n \r\n" counts as n and is
    // echoed as "n". A wrong word such as "maybe" is returned as an error and not asked again.
    base::Result<bool> r = u->ConfirmWithDefault(c.default_value, "Delete %s?", {"vm"});
    EXPECT_EQ(r.error().Text(), c.error) << c.answer;
    if (r.ok()) {
      EXPECT_EQ(r.value(), c.result) << c.answer;
    }
    // No default mark, the answer echoed, and no retry line.
    EXPECT_EQ(output.text(), "Delete vm?> " + std::string(base::TrimSpace(c.answer)) + "\n");
  }
  in.Add("\n");
  // Without a given default, an empty answer means no.
  EXPECT_FALSE(ui->Confirm("Sure?").value());
}

TEST_F(PromptTest, QuestionTextShowsTheDefault) {
  struct Case {
    Destination destination;
    bool required;
    const char* question;
  };
  bool no = false;
  bool yes = true;
  int32_t five = 5;
  std::string empty;
  std::string name = "vm 1";
  double half = 0.5;
  // Must show as 0.1: formatted as a double, the same value would have the digits 0.10000000149.
  float tenth = 0.1f;
  // The largest 64-bit value, which would show as -1 if it passed through a signed integer.
  uint64_t big = 18446744073709551615u;
  std::any held_int = int64_t{-3};
  // A required question shows no default, since an empty answer cannot choose it. A bool still
  // lists its two answers, but with neither in upper case.
  const Case cases[] = {
      {&no, false, "Q [y/N]> "},      {&no, true, "Q [y/n]> "},
      {&yes, false, "Q [Y/n]> "},     {&five, false, "Q (5)> "},
      {&five, true, "Q> "},           {&empty, false, "Q ()> "},
      {&name, false, "Q (vm 1)> "},   {&half, false, "Q (0.5)> "},
      {&tenth, false, "Q (0.1)> "},   {&big, false, "Q (18446744073709551615)> "},
      {&held_int, false, "Q (-3)> "},
  };
  for (const Case& c : cases) {
    ScriptedInput input("\n");
    CapturedStream output;
    PromptOptions options;
    options.Required = c.required;
    // An empty answer to a required question would otherwise be asked again, and the output would
    // hold more than one question.
    options.NoLoop = true;
    (void)Prompt("Q", {}, options, input, output).Resolve(c.destination);
    EXPECT_EQ(output.text(), std::string(c.question) + "\n") << c.question;
  }
  PromptOptions hide;
  hide.HideDefault = true;
  in.Add("\n");
  (void)Free(hide).Resolve(&no);
  EXPECT_EQ(out.text(), "Q> \n");
}

TEST_F(PromptTest, ThePromptMarkIsColoured) {
  ScopedColors on(true);
  int32_t five = 5;
  in.Add("\n");
  EXPECT_FALSE(Free().Resolve(&five));
  EXPECT_EQ(five, 5);
  // Only the ">" is coloured, not the default in front of it.
  EXPECT_EQ(out.text(), "Q (5)\x1b[36;1m>\x1b[0m \n");
}

TEST_F(PromptTest, AnswersConvertToTheDestinationsKind) {
  int8_t i8 = 0;
  int16_t i16 = 0;
  int64_t i64 = 0;
  uint8_t u8 = 0;
  uint32_t u32 = 0;
  float f32 = 0;
  double f64 = 0;
  std::string text;
  // A std::any is answered according to the value it already holds: this one takes text, the one
  // below turns "yes" into true.
  std::any held = std::string("old");
  std::any held_bool = false;
  const AnswerCase cases[] = {
      {&i8, "300", ""},
      {&i16, "-70000", ""},
      {&i64, "+9223372036854775807", ""},
      {&u8, "257", ""},
      {&u32, "4294967297", ""},
      {&f32, "1.25", ""},
      {&f64, "-2e-3", ""},
      {&text, "\xe6\x97\xa5\xe6\x9c\xac caf\xc3\xa9", ""},
      {&held, "new", ""},
      {&held_bool, "yes", ""},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(AnswerOnce(c.destination, c.answer), c.error) << c.answer;
  }
  EXPECT_EQ(i8, 44);  // the low-order 8 bits of 300
  // The narrower kinds keep the low-order bits: -70000 + 65536 = -4464, which fits. Likewise 257
  // becomes 1 in 8 bits and 4294967297 becomes 1 in 32.
  EXPECT_EQ(i16, static_cast<int16_t>(-70000));
  EXPECT_EQ(i64, 9223372036854775807);
  EXPECT_EQ(u8, 1);
  EXPECT_EQ(u32, 1u);
  EXPECT_EQ(f32, 1.25f);
  EXPECT_EQ(f64, -0.002);
  EXPECT_EQ(text, "\xe6\x97\xa5\xe6\x9c\xac caf\xc3\xa9");
  EXPECT_EQ(std::any_cast<std::string>(held), "new");
  EXPECT_TRUE(std::any_cast<bool>(held_bool));
}

TEST_F(PromptTest, WrongAnswersLeaveTheDestinationUnchanged) {
  int64_t i64 = 1;
  uint64_t u64 = 2;
  double f64 = 3;
  bool b = true;
  std::any held = int32_t{4};
  // Overflow is an error only past 64 bits: 9223372036854775808 is one more than an int64_t holds.
  // A plus sign is refused for unsigned numbers, though the signed kind takes it. For a double,
  // 1e400 is beyond the range, and "0x10" is refused because it has no binary exponent.
  const AnswerCase cases[] = {
      {&i64, "9223372036854775808", "input is not a number"},
      {&i64, "1.5", "input is not a number"},
      {&i64, "0x10", "input is not a number"},
      {&u64, "-1", "input is not a number"},
      {&u64, "+1", "input is not a number"},
      {&u64, "18446744073709551616", "input is not a number"},
      {&f64, "abc", "input is not a floating point number"},
      {&f64, "1e400", "input is not a floating point number"},
      {&f64, "0x10", "input is not a floating point number"},
      {&f64, "nan(1)", "input is not a floating point number"},
      {&b, "ja", "input must be 'y', 'n', 'yes' or 'no'"},
      {&held, "four", "input is not a number"},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(AnswerOnce(c.destination, c.answer), c.error) << c.answer;
  }
  EXPECT_EQ(i64, 1);
  EXPECT_EQ(u64, 2u);
  EXPECT_EQ(f64, 3);
  EXPECT_TRUE(b);
  EXPECT_EQ(std::any_cast<int32_t>(held), 4);
}

TEST_F(PromptTest, FloatsInOtherForms) {
  double f = 0;
  // "0x1p-2" is hexadecimal with a binary exponent, 1 times 2 to the power -2, or 0.25.
  for (const char* answer : {"1e3", "Inf", "-infinity", "0x1p-2", ".5"}) {
    EXPECT_EQ(AnswerOnce(&f, answer), "") << answer;
  }
  // The value of the last answer, ".5"; the ones before it are checked for being accepted.
  EXPECT_EQ(f, 0.5);
}

TEST_F(PromptTest, InvalidDestinationsFailBeforeAnythingIsWritten) {
  std::any empty;
  std::any vector = std::vector<int>{1};
  int32_t* null_int = nullptr;
  EXPECT_EQ(Free().Resolve(nullptr).Text(), "Q (invalid destination: nil)");
  // A typed null pointer is reported just like a bare nullptr.
  EXPECT_EQ(Free().Resolve(null_int).Text(), "Q (invalid destination: nil)");
  EXPECT_EQ(Free().Resolve(&empty).Text(),
            "Q (invalid destination: pointer to an interface of an unknown type <nil>)");
  EXPECT_EQ(Free().Resolve(&vector).Text(),
            "Q (invalid destination: pointer to an interface of an unknown type "
            "std::vector<int, std::allocator<int> >)");
  int32_t n = 0;
  // A numbered question stores the text of the choice, so a number is no destination for it, nor
  // is an empty std::any.
  EXPECT_EQ(Choices({"a"}).Resolve(&n).Text(), "Pick (unsupported destination type: *int32)");
  EXPECT_EQ(Choices({"a"}).Resolve(&empty).Text(), "Pick (unsupported destination type: *any)");
  EXPECT_EQ(Choices({"a"}).Resolve(nullptr).Text(), "Pick (invalid destination: nil)");
  // The destination is checked first, so the user never sees a question whose answer could not be
  // stored.
  EXPECT_EQ(out.text(), "");
}

TEST_F(PromptTest, AWrongAnswerIsAskedAgain) {
  int32_t n = 0;
  in.Add("abc\n7\n");
  EXPECT_FALSE(Free().Resolve(&n));
  EXPECT_EQ(n, 7);
  // The second question still shows 0, because the failed conversion left n alone.
  EXPECT_EQ(out.text(), "Q (0)> abc\nPlease enter a valid number.\nQ (0)> 7\n");
}

TEST_F(PromptTest, RetryLinesByError) {
  struct Case {
    Destination destination;
    bool required;
    const char* wrong;
    const char* retry;
    const char* right;
  };
  bool b = false;
  double f = 0;
  std::string s;
  const Case cases[] = {
      {&b, false, "x", "Please enter 'y', 'n', 'yes' or 'no'.", "y"},
      {&f, false, "x", "Please enter a valid floating number.", "1"},
      {&s, true, "", "Please enter value.", "1"},
  };
  ScopedColors on(true);
  for (const Case& c : cases) {
    ScriptedInput input(std::string(c.wrong) + "\n" + c.right + "\n");
    CapturedStream output;
    PromptOptions options;
    options.Required = c.required;
    // Hides the defaults, which differ by kind, so that one expected mark serves all the cases.
    options.HideDefault = true;
    EXPECT_FALSE(Prompt("Q", {}, options, input, output).Resolve(c.destination));
    const std::string mark = "Q\x1b[36;1m>\x1b[0m ";
    EXPECT_EQ(output.text(),
              mark + c.wrong + "\n\x1b[31;1m" + c.retry + "\x1b[0m\n" + mark + c.right + "\n")
        << c.retry;
  }
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(s, "1");
}

TEST_F(PromptTest, RetryLinesAreTranslated) {
  sdk::i18n::SetSDKTranslate(
      [](std::string_view id, const base::TemplateValues&) { return "<" + std::string(id) + ">"; });
  int32_t n = 0;
  // There is no second line, so the repeated question meets the end of input. That ends the loop
  // even without NoLoop and gives the error checked below.
  in.Add("x\n");
  base::Error e = Free().Resolve(&n);
  // The translator is shared by the whole process, so it is put back before the checks.
  sdk::i18n::SetSDKTranslate(nullptr);
  EXPECT_EQ(out.text(), "Q (0)> x\n<Please enter a valid number.>\nQ (0)> ");
  // Only the message is translated; the cause, EOF, is added after it as it is.
  EXPECT_EQ(e.Text(), "<Could not read from input: >EOF");
}

TEST_F(PromptTest, AValidatorRunsBeforeConversionWithItsOwnText) {
  PromptOptions options;
  options.HideDefault = true;
  std::vector<std::string> seen;
  options.ValidateFunc = [&seen](std::string_view answer) {
    seen.emplace_back(answer);
    return answer.size() < 3 ? base::Error::New("at least 3 characters, %d") : base::Error();
  };
  int32_t n = 0;
  // "12" is refused by the validator, whose text is printed as it stands, "%d" included. The empty
  // line then ends the question, so "123" is never read.
  in.Add("12\n\n123\n");
  EXPECT_FALSE(Free(options).Resolve(&n));
  EXPECT_EQ(n, 0);  // the empty answer is accepted before the validator is asked
  EXPECT_EQ(seen, std::vector<std::string>{"12"});
  EXPECT_EQ(out.text(), "Q> 12\nat least 3 characters, %d\nQ> \n");
  EXPECT_EQ(in.Rest(), "123\n");
}

TEST_F(PromptTest, ReadingStopsAtEndOfInputAndFailures) {
  std::string s = "kept";
  struct Case {
    const char* input;
    const char* failure;  // nullptr: none, end of input follows
    const char* error;
  } cases[] = {
      {"", nullptr, "Could not read from input: EOF"},
      {"partial", nullptr, "Could not read from input: EOF"},
      {"par", "read /dev/stdin: input/output error",
       "Could not read from input: read /dev/stdin: input/output error"},
  };
  // A line cut off by the end of input or by a failure is no answer: "partial" is neither stored
  // nor echoed, so the output stops after the question.
  for (const Case& c : cases) {
    ScriptedInput input(c.input);
    if (c.failure) input.AddFailure(c.failure);
    CapturedStream output;
    base::Error e = Prompt("Q", {}, PromptOptions{}, input, output).Resolve(&s);
    EXPECT_EQ(e.Text(), c.error) << c.input;
    EXPECT_EQ(output.text(), "Q (kept)> ") << c.input;
  }
  EXPECT_EQ(s, "kept");
  ScriptedInput input("no");
  CapturedStream output;
  std::unique_ptr<UI> u = NewUI(input, output, err);
  // This question uses up "no" and meets the end of input; the password question after it finds
  // nothing at all. Both give the same error.
  EXPECT_EQ(u->SelectOne({"a"}, "Pick").error().Text(), "Could not read from input: EOF");
  EXPECT_EQ(u->AskForPassword("Password").error().Text(), "Could not read from input: EOF");
}

TEST_F(PromptTest, AnEmptyReadEndsTheAnswer) {
  std::string s;
  in.Add("ab");
  // A read that returns nothing ends the line as a line feed would, unlike the end of input, so
  // "ab" is accepted and "cd" is left for the next question.
  in.AddEmptyRead();
  in.Add("cd\n");
  EXPECT_FALSE(Free().Resolve(&s));
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(in.Rest(), "cd\n");
}

TEST_F(PromptTest, AskReadsOneTrimmedLine) {
  in.Add("  my \xe2\x80\x83name\t\r\nnext\n");
  base::Result<std::string> r = ui->Ask("Name for %s", {"vm"});
  // Only the outer blanks go; the wide space inside the name, a three-byte character, is kept.
  EXPECT_EQ(r.value(), "my \xe2\x80\x83name");
  EXPECT_EQ(out.text(), "Name for vm> my \xe2\x80\x83name\n");
  // Nothing past the line end may be taken, or the next question would lose its answer.
  EXPECT_EQ(in.Rest(), "next\n");
}

TEST_F(PromptTest, AHiddenAnswerFromAPipeIsNotEchoed) {
  in.Add(" s3cret \n");
  base::Result<std::string> r = ui->AskForPassword("Password %d%%", {1});
  EXPECT_TRUE(r.ok());
  // From a pipe the outer blanks are trimmed, whereas a hidden answer typed on a terminal keeps
  // them.
  EXPECT_EQ(r.value(), "s3cret");
  EXPECT_EQ(out.text(), "Password 1%> \n");
}

TEST_F(PromptTest, SelectOne) {
  in.Add("2\n");
  base::Result<int> r = ui->SelectOne({"a", "b", "c"}, "Pick one of %d", {3});
  // The user counts from 1 and the result from 0, so the answer 2 gives 1.
  EXPECT_EQ(r.value(), 1);
  EXPECT_FALSE(r.error());
  EXPECT_EQ(out.text(), "Pick one of 3\n1. a\n2. b\n3. c\nEnter a number> 2\n");
}

TEST_F(PromptTest, SelectOneAsksAgainUntilAValidNumber) {
  ScopedColors on(true);
  in.Add("4\nx\n0\n3\n");
  base::Result<int> r = ui->SelectOne({"a", "b", "c"}, "Pick");
  EXPECT_EQ(r.value(), 2);
  const std::string question = "Pick\n1. a\n2. b\n3. c\nEnter a number\x1b[36;1m>\x1b[0m ";
  const std::string retry = "\x1b[31;1mPlease enter a number between 1 to 3.\x1b[0m\n";
  // The whole list is shown again after each wrong answer. Words and numbers outside the range
  // share one retry line, and 0 is outside because the list starts at 1.
  EXPECT_EQ(out.text(), question + "4\n" + retry + question + "x\n" + retry + question + "0\n" +
                            retry + question + "3\n");
}

TEST_F(PromptTest, SelectOneWithAnEmptyAnswerOrEqualChoices) {
  in.Add("\n2\n");
  base::Result<int> none = ui->SelectOne({"a", "b"}, "Pick");
  // An empty answer is no failure: -1 says that nothing was chosen.
  EXPECT_EQ(none.value(), -1);
  EXPECT_FALSE(none.error());
  // The answer is 2, yet the result is 0: among equal choices the position of the first is given.
  EXPECT_EQ(ui->SelectOne({"same", "same"}, "Pick").value(), 0);
}

TEST_F(PromptTest, NumberedChoicesShowTheDefaultPosition) {
  struct Case {
    std::string current;
    bool required;
    const char* mark;
  } cases[] = {
      {"b", false, " (3)"},  // the last equal choice
      {"z", false, " ()"},
      {"b", true, ""},
  };
  // A current value that is not among the choices leaves the brackets empty. It also survives an
  // empty answer, so "z" is still there afterwards.
  for (const Case& c : cases) {
    ScriptedInput input("\n");
    CapturedStream output;
    PromptOptions options;
    options.Required = c.required;
    options.NoLoop = true;
    std::string chosen = c.current;
    base::Error e = Prompt("Pick", {"a", "b", "b"}, options, input, output).Resolve(&chosen);
    EXPECT_EQ(output.text(),
              "Pick\n1. a\n2. b\n3. b\nEnter a number" + std::string(c.mark) + "> \n")
        << c.current;
    EXPECT_EQ(e.Text(), c.required ? "input is empty" : "") << c.current;
    EXPECT_EQ(chosen, c.current);
  }
}

TEST_F(PromptTest, NumberedChoicesWithoutRetries) {
  PromptOptions options = NoLoop();
  std::string chosen;
  // Each question below takes one line. "-1" does parse as a number, so it is out of range rather
  // than not a number.
  in.Add("9\nabc\n-1\n");
  EXPECT_EQ(Choices({"a", "b"}, options).Resolve(&chosen).Text(), "input is out of range");
  EXPECT_EQ(Choices({"a", "b"}, options).Resolve(&chosen).Text(), "input is not a number");
  EXPECT_EQ(Choices({"a", "b"}, options).Resolve(&chosen).Text(), "input is out of range");
  EXPECT_EQ(chosen, "");
}

TEST_F(PromptTest, UIQuestionsReadTheUIsInput) {
  PromptOptions options;
  options.HideDefault = true;
  in.Add("x\n2\n");
  std::string s;
  EXPECT_FALSE(ui->Prompt("Name", &options).Resolve(&s));
  EXPECT_FALSE(ui->ChoicesPrompt("Pick", {"a", "b"}, nullptr).Resolve(&s));
  EXPECT_EQ(s, "b");
  // Null options mean the usual ones, so the default is shown; it is empty because "x", stored by
  // the first question, is not a choice.
  EXPECT_EQ(out.text(), "Name> x\nPick\n1. a\n2. b\nEnter a number ()> 2\n");
}

TEST(NewPromptTest, UsesStandardInputAndOutput) {
  ScopedColors off(false);
  testing_support::FakeHost streams;
  streams.in.Add("42\n");
  uint16_t n = 1;
  // The streams come from the host, and the current value of n, 1, is offered as the default.
  EXPECT_FALSE(NewPrompt(streams.host, "Port").Resolve(&n));
  EXPECT_EQ(n, 42);
  EXPECT_EQ(streams.out.text(), "Port (1)> 42\n");
}

}  // namespace
}  // namespace sdk::skyrel::terminal
