/*
 * Asks questions on a pair of streams and stores the converted answer in the caller's variable.
 * Resolve takes the free-answer or the numbered-list path; each builds its question once, then
 * loops over writing it, reading a line and checking the answer. A wrong answer repeats the
 * question unless NoLoop is set, while a failed read ends it at once. The variable is written only
 * when an answer is accepted, so an empty answer to an optional question keeps the current value,
 * which is also the default shown.
 */
#include "sdk/skyrel/terminal/prompt.hpp"

#include <cxxabi.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

#include "base/format.hpp"
#include "base/strings.hpp"
#include "sdk/i18n/translate.hpp"
#include "sdk/skyrel/terminal/color.hpp"

namespace sdk::skyrel::terminal {
namespace {

// A wrong answer: its text is what a question without retries returns, its
// retry message (an id to translate) what a repeated free-answer question
// shows; without one the question shows the text.
class InputError : public base::ErrorDetail {
 public:
  InputError(std::string text, std::string retry)
      : text_(std::move(text)), retry_(std::move(retry)) {}
  std::string Text() const override { return text_; }
  const std::string& retry() const { return retry_; }

 private:
  std::string text_;
  std::string retry_;
};

base::Error MakeInputError(const char* text, const char* retry) {
  return base::Error::Make<InputError>(text, retry);
}

// The kinds a destination may hold, in the order of Destination::Target.
using Kinds = std::tuple<bool, int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t,
                         uint64_t, float, double, std::string>;
constexpr const char* kTargetTypeNames[] = {"*bool",    "*int8",   "*int16",  "*int32",  "*int64",
                                            "*uint8",   "*uint16", "*uint32", "*uint64", "*float32",
                                            "*float64", "*string", "*any"};
// ResolveChoice indexes the names with the variant's index, so they must follow the order of
// Target. This check catches a missing name, not two swapped ones.
static_assert(std::size(kTargetTypeNames) == std::variant_size_v<Destination::Target>);

// The demangler returns a buffer from malloc, so the pointer frees it with std::free. When
// demangling fails, the raw type name is used.
std::string Demangle(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Calls f on the value the holder holds when it is of a supported kind.
template <class F, class... Ts>
bool VisitHeld(std::any& holder, F&& f, std::tuple<Ts...>*) {
  // The fold stops at the first kind whose type matches exactly, and gives false when none does,
  // as for an empty holder. f gets a reference into the holder, not a copy.
  return ((holder.type() == typeid(Ts) ? (f(*std::any_cast<Ts>(&holder)), true) : false) || ...);
}
template <class F>
bool VisitHeld(std::any& holder, F&& f) {
  // The null pointer only carries the list of kinds to the overload above and is not dereferenced.
  return VisitHeld(holder, std::forward<F>(f), static_cast<Kinds*>(nullptr));
}

// The sign is taken off by hand because from_chars accepts none for an unsigned type; a second
// sign, as in "--5", therefore fails. So does text left after the digits, as in "12a".
std::optional<int64_t> ParseInt64(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // The negative range reaches one further: -9223372036854775808 is accepted, the same digits
  // without the minus are not.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return std::nullopt;
  // Negating while unsigned wraps instead of overflowing, so the lowest int64_t value comes out
  // right too.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Takes digits only: even "+5" fails here, unlike in ParseInt64. A value above the 64-bit range is
// reported by from_chars as an error.
std::optional<uint64_t> ParseUint64(std::string_view s) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Decimal and exponent forms, hexadecimal ones with a "p" exponent,
// "inf", "infinity" and "nan" in any case; too large a value fails.
std::optional<double> ParseFloat(std::string_view s) {
  const std::string text(s);
  const std::string lower = base::ToLowerAscii(text);
  // These forms are refused up front because strtod would take them: leading white space,
  // "nan(...)" and hexadecimal without an exponent. So "0x10" fails while "0x1p4" gives 16.
  if (text.empty() || lower.find('(') != std::string::npos ||
      (lower.find('x') != std::string::npos && lower.find('p') == std::string::npos) ||
      std::isspace(static_cast<unsigned char>(text[0]))) {
    return std::nullopt;
  }
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // mislead the test below.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  // ERANGE is also set for values too small to hold, which are accepted: "1e400" fails, "1e-400"
  // does not.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

// Writes `out` only when the answer converts; on an error it keeps its value.
template <class T>
base::Error Convert(std::string_view answer, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    const std::string lower = base::ToLowerAscii(answer);
    if (lower == "y" || lower == "yes") {
      out = true;
    } else if (lower == "n" || lower == "no") {
      out = false;
    } else {
      return InputNotYesNoError();
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = std::string(answer);
  } else if constexpr (std::is_floating_point_v<T>) {
    const std::optional<double> v = ParseFloat(answer);
    if (!v) return InputNotFloatError();
    out = static_cast<T>(*v);
  } else if constexpr (std::is_signed_v<T>) {
    const std::optional<int64_t> v = ParseInt64(answer);
    if (!v) return InputNotNumberError();
    out = static_cast<T>(*v);  // keeps the low-order bits
  } else {
    const std::optional<uint64_t> v = ParseUint64(answer);
    if (!v) return InputNotNumberError();
    // A narrower kind keeps the low-order bits here too: "300" for a uint8_t stores 44.
    out = static_cast<T>(*v);
  }
  return {};
}

// The value as the question shows it as its default.
template <class T>
std::string DefaultText(const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    // The shortest digits that give the float back, shown as a double of
    // those digits would be.
    char digits[32];
    // Nine significant digits are enough to tell any two floats apart, so the loop need not go
    // further. For 0.1f the first try, "1e-01", already reads back equal, and the question shows
    // 0.1 rather than the longer digits of the float widened to double.
    for (int precision = 1; precision <= 9; ++precision) {
      std::snprintf(digits, sizeof digits, "%.*e", precision - 1, static_cast<double>(value));
      if (std::strtof(digits, nullptr) == value) break;
    }
    return base::FormatFloatShortestG(std::strtod(digits, nullptr));
  } else {
    return base::PlainText(base::FormatArg(value));
  }
}

struct FreeAnswerTarget {
  bool is_bool = false;
  std::string default_text;
};

// Checks the destination and describes its current value.
base::Result<FreeAnswerTarget> InspectFreeAnswerTarget(const Destination& destination) {
  return std::visit(
      [](auto* target) -> base::Result<FreeAnswerTarget> {
        using T = std::remove_pointer_t<decltype(target)>;
        // The only null check on the free-answer path: Store dereferences the pointer without one,
        // so this must run first.
        if (target == nullptr) return base::Error::New("invalid destination: nil");
        FreeAnswerTarget out;
        if constexpr (std::is_same_v<T, std::any>) {
          // The value held decides the kind, so an empty std::any is refused: there is nothing to
          // tell what to convert to.
          const bool known = VisitHeld(*target, [&out](auto& held) {
            out.is_bool = std::is_same_v<std::decay_t<decltype(held)>, bool>;
            out.default_text = DefaultText(held);
          });
          if (!known) {
            return base::Error::New(
                "invalid destination: pointer to an interface of an unknown type " +
                (target->has_value() ? Demangle(target->type()) : std::string("<nil>")));
          }
        } else {
          out.is_bool = std::is_same_v<T, bool>;
          out.default_text = DefaultText(*target);
        }
        return out;
      },
      destination.target());
}

// Converts the answer and stores it, only when it converts.
base::Error Store(std::string_view answer, const Destination& destination) {
  return std::visit(
      [answer](auto* target) -> base::Error {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, std::any>) {
          base::Error err;
          // The result can be ignored, since InspectFreeAnswerTarget has already refused a holder
          // of another kind.
          VisitHeld(*target, [&](auto& held) {
            std::decay_t<decltype(held)> value = held;
            err = Convert(answer, value);
            // Assigning replaces the held object, so `held` must not be used afterwards; `value`
            // is a separate copy of the same type, which keeps the holder's kind.
            if (!err) *target = std::move(value);
          });
          return err;
        } else {
          T value = *target;
          base::Error err = Convert(answer, value);
          if (!err) *target = std::move(value);
          return err;
        }
      },
      destination.target());
}

// An error from a ValidateFunc that is not an InputError is shown with its own text, untranslated.
std::string RetryMessage(const base::Error& err) {
  const InputError* input = err.As<InputError>();
  if (input && !input->retry().empty()) return sdk::i18n::SDKTranslate(input->retry());
  return err.Text();
}

// Only the text of the cause is carried over, so a caller cannot recognise the original error by
// its type.
base::Error ReadFailure(const base::Error& err) {
  return base::Error::New(sdk::i18n::SDKTranslate("Could not read from input: ") + err.Text());
}

// Reads up to a line feed, dropping what was read on a failure, and trims
// white space. The bytes are kept as they are: answers are UTF-8.
base::Result<std::string> ReadLine(platform::InputStream& in) {
  std::string line;
  for (;;) {
    char c;
    // Reading one byte at a time takes nothing beyond the line feed, so the next question finds
    // its answer still in the stream.
    base::Result<size_t> n = in.Read(&c, 1);
    if (!n.ok()) return n.error();
    // The end of the input also ends the line, so a last line without a line feed still counts as
    // an answer.
    if (n.value() == 0 || c == '\n') break;
    line += c;
  }
  return std::string(base::TrimSpace(line));
}

}  // namespace

const base::Error& InputEmptyError() {
  static const base::Error e = MakeInputError("input is empty", "Please enter value.");
  return e;
}
const base::Error& InputNotNumberError() {
  static const base::Error e =
      MakeInputError("input is not a number", "Please enter a valid number.");
  return e;
}
const base::Error& InputNotFloatError() {
  static const base::Error e = MakeInputError("input is not a floating point number",
                                              "Please enter a valid floating number.");
  return e;
}
const base::Error& InputNotYesNoError() {
  static const base::Error e = MakeInputError("input must be 'y', 'n', 'yes' or 'no'",
                                              "Please enter 'y', 'n', 'yes' or 'no'.");
  return e;
}
const base::Error& InputOutOfRangeError() {
  // A numbered-choice question has a retry line of its own for it.
  static const base::Error e = MakeInputError("input is out of range", "");
  return e;
}

// Only the addresses of the streams are kept, so both must outlive the prompt.
Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
               platform::InputStream& reader, platform::OutputStream& writer)
    : Reader(&reader),
      Writer(&writer),
      message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)) {}

// An empty list of choices means a free answer, even when the prompt came from NewChoicesPrompt.
base::Error Prompt::Resolve(Destination destination) {
  return choices_.empty() ? ResolveFreeAnswer(destination) : ResolveChoice(destination);
}

base::Result<std::string> Prompt::ReadAnswer(const std::string& question) {
  (void)Writer->Write(question + PromptColor(">") + " ");
  const bool console = Reader->IsTerminal();
  // A hidden answer is not echoed, even from a pipe. The line feed written afterwards stands in
  // for the user's own, which the terminal did not show, and is written after a failed read too.
  if (options_.HideInput) {
    base::Result<std::string> answer =
        console ? platform::ReadHiddenLine(Reader->Descriptor()) : ReadLine(*Reader);
    (void)Writer->Write("\n");
    return answer;
  }
  base::Result<std::string> answer = ReadLine(*Reader);
  // Echo what was read from a file or pipe, so a transcript shows it.
  if (answer.ok() && !console) (void)Writer->Write(answer.value() + "\n");
  return answer;
}

base::Error Prompt::ResolveFreeAnswer(const Destination& destination) {
  // Done before anything is written, so an unusable destination fails without asking the user.
  base::Result<FreeAnswerTarget> target = InspectFreeAnswerTarget(destination);
  if (!target.ok()) return base::Error::New(message_ + " (" + target.error().Text() + ")");

  std::string question = message_;
  if (options_.HideDefault) {
  } else if (target.value().is_bool) {
    // The capital letter marks what an empty answer means: a current value of true gives [Y/n]. A
    // required question has no such default, so both letters stay small.
    question += options_.Required                       ? " [y/n]"
                : target.value().default_text == "true" ? " [Y/n]"
                                                        : " [y/N]";
  } else if (!options_.Required) {
    // With the message "Port" and a current value of 8080 the user sees "Port (8080)> ".
    question += " (" + target.value().default_text + ")";
  }

  for (;;) {
    base::Result<std::string> answer = ReadAnswer(question);
    if (!answer.ok()) return ReadFailure(answer.error());
    base::Error err;
    // An empty answer to an optional question passes through with no error and no Store, which
    // leaves the default in place.
    if (!answer.value().empty()) {
      // The validator sees the text before conversion, and its error keeps Store from running.
      if (options_.ValidateFunc) err = options_.ValidateFunc(answer.value());
      if (!err) err = Store(answer.value(), destination);
    } else if (options_.Required) {
      err = InputEmptyError();
    }
    if (!err) return {};
    if (options_.NoLoop) return err;
    (void)Writer->Write(FailureColor(RetryMessage(err)) + "\n");
  }
}

base::Error Prompt::ResolveChoice(const Destination& destination) {
  // Two levels of pointer: a null result means another kind of destination, a std::any holding a
  // string included; a null behind it means a missing variable.
  std::string* const* target = std::get_if<std::string*>(&destination.target());
  if (target == nullptr) {
    return base::Error::New(
        base::Format("%s (unsupported destination type: %s)",
                     {message_, kTargetTypeNames[destination.target().index()]}));
  }
  if (*target == nullptr) return base::Error::New(message_ + " (invalid destination: nil)");
  std::string& chosen = **target;

  std::string question = message_;
  for (size_t i = 0; i < choices_.size(); ++i) {
    question += '\n';
    question += base::Format("%d. %s", {i + 1, choices_[i]});
  }
  question += sdk::i18n::SDKTranslate("\nEnter a number");
  if (!options_.HideDefault && !options_.Required) {
    std::string position;
    for (size_t i = 0; i < choices_.size(); ++i) {
      // There is no early exit, so among equal choices the last one gives the number: for a, b, a
      // and a current value of a, it is 3.
      if (choices_[i] == chosen) position = std::to_string(i + 1);
    }
    question += " (" + position + ")";
  }

  for (;;) {
    base::Result<std::string> answer = ReadAnswer(question);
    if (!answer.ok()) return ReadFailure(answer.error());
    base::Error err;
    // Stays empty for an accepted empty answer, which then leaves `chosen` as it was.
    std::optional<int64_t> number;
    if (!answer.value().empty()) {
      number = ParseInt64(answer.value());
      if (!number) {
        err = InputNotNumberError();
      } else if (*number < 1 || *number > static_cast<int64_t>(choices_.size())) {
        err = InputOutOfRangeError();
      }
    } else if (options_.Required) {
      err = InputEmptyError();
    }
    if (!err) {
      // The list is shown from 1, so "2" picks choices_[1]. The text of the choice is stored, not
      // its number.
      if (number) chosen = choices_[static_cast<size_t>(*number - 1)];
      return {};
    }
    // A caller without retries gets the exact error; otherwise one line naming the valid range
    // serves for every wrong answer.
    if (options_.NoLoop) return err;
    (void)Writer->Write(
        FailureColor(sdk::i18n::SDKTranslate("Please enter a number between 1 to {{.Count}}.",
                                             {{"Count", choices_.size()}})) +
        "\n");
  }
}

Prompt NewPrompt(const platform::Host& host, std::string message, const PromptOptions* options) {
  // The empty list is what makes Resolve treat this as a free-answer question.
  return NewChoicesPrompt(host, std::move(message), {}, options);
}

Prompt NewChoicesPrompt(const platform::Host& host, std::string message,
                        std::vector<std::string> choices, const PromptOptions* options) {
  // The options are copied, so the caller's need not outlive this call; the host's streams must
  // outlive the prompt.
  return Prompt(std::move(message), std::move(choices), options ? *options : PromptOptions{},
                *host.in, *host.out);
}

}  // namespace sdk::skyrel::terminal
