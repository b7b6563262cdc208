#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "platform/console.hpp"
#include "platform/host.hpp"
#include "platform/process.hpp"

namespace sdk::skyrel::terminal {

// Checks a non-empty free answer before it is converted.
using ValidateFunc = std::function<base::Error(std::string_view answer)>;

struct PromptOptions {
  bool Required = false;     // an empty answer is InputEmptyError
  bool HideInput = false;    // no echo when the input is a terminal
  bool HideDefault = false;  // no default mark after the question
  bool NoLoop = false;       // a wrong answer ends the question with its error
  terminal::ValidateFunc ValidateFunc;
};

// The five errors of a wrong answer, as a question without retries returns
// them: "input is empty", "input is not a number", "input is not a floating
// point number", "input must be 'y', 'n', 'yes' or 'no'", "input is out of
// range".
const base::Error& InputEmptyError();
const base::Error& InputNotNumberError();
const base::Error& InputNotFloatError();
const base::Error& InputNotYesNoError();
const base::Error& InputOutOfRangeError();

// Where an answer goes; the variable's value is the default. A std::any
// holds a value of one of the other kinds and receives a new value of the
// kind it holds.
class Destination {
 public:
  using Target = std::variant<bool*, int8_t*, int16_t*, int32_t*, int64_t*, uint8_t*, uint16_t*,
                              uint32_t*, uint64_t*, float*, double*, std::string*, std::any*>;
  template <class T>
  Destination(T* target) : target_(target) {}  // NOLINT: any supported pointer converts
  Destination(std::nullptr_t) : target_(static_cast<std::string*>(nullptr)) {}  // NOLINT

  const Target& target() const { return target_; }

 private:
  Target target_;
};

// One question: a free answer, or a choice from a numbered list.
class Prompt {
 public:
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
         platform::InputStream& reader, platform::OutputStream& writer);

  // Asks until an answer is accepted (or once, with NoLoop) and stores it.
  base::Error Resolve(Destination destination);

  platform::InputStream* Reader;
  platform::OutputStream* Writer;

 private:
  base::Error ResolveFreeAnswer(const Destination& destination);
  base::Error ResolveChoice(const Destination& destination);
  // Writes the question and reads one answer.
  base::Result<std::string> ReadAnswer(const std::string& question);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
};

// A free-answer question on the host's standard input and plain standard
// output; absent options are all off.
Prompt NewPrompt(const platform::Host& host, std::string message,
                 const PromptOptions* options = nullptr);
Prompt NewChoicesPrompt(const platform::Host& host, std::string message,
                        std::vector<std::string> choices, const PromptOptions* options = nullptr);

}  // namespace sdk::skyrel::terminal
