/*
 * Plays back a queue of steps: the front one decides whether a read delivers bytes, nothing or an
 * error, and leaves the queue once used up.
 */
#include "support/input.hpp"

#include <algorithm>
#include <cstring>

namespace testing_support {

void ScriptedInput::Add(std::string_view bytes) {
  // An empty text is not queued, as it would read like an AddEmptyRead step.
  if (!bytes.empty()) steps_.push_back({Step::Kind::kBytes, std::string(bytes)});
}

void ScriptedInput::AddEmptyRead() { steps_.push_back({Step::Kind::kEmpty, ""}); }

void ScriptedInput::AddFailure(std::string text) {
  steps_.push_back({Step::Kind::kFailure, std::move(text)});
}

base::Result<size_t> ScriptedInput::Read(char* buffer, size_t size) {
  if (steps_.empty()) return platform::EndOfInput();
  Step& step = steps_.front();
  if (step.kind != Step::Kind::kBytes) {
    const Step done = std::move(step);
    steps_.pop_front();
    if (done.kind == Step::Kind::kEmpty) return size_t{0};
    return base::Error::New(done.text);
  }
  // A read stays within one step: with size 4, "abcdef" gives "abcd" and leaves "ef" at the front.
  const size_t n = std::min(size, step.text.size());
  std::memcpy(buffer, step.text.data(), n);
  step.text.erase(0, n);
  if (step.text.empty()) steps_.pop_front();
  return n;
}

std::string ScriptedInput::Rest() const {
  std::string rest;
  for (const Step& step : steps_) {
    if (step.kind == Step::Kind::kBytes) rest += step.text;
  }
  return rest;
}

}  // namespace testing_support
