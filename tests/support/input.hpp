#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace testing_support {

// Input read from a script: bytes, reads that deliver nothing, failures;
// after the script, end of input. Never a terminal.
class ScriptedInput : public platform::InputStream {
 public:
  ScriptedInput() = default;
  explicit ScriptedInput(std::string_view bytes) { Add(bytes); }

  void Add(std::string_view bytes);
  // One read that delivers no byte and no error.
  void AddEmptyRead();
  // One read that fails with `text`.
  void AddFailure(std::string text);

  base::Result<size_t> Read(char* buffer, size_t size) override;
  // The bytes not read yet.
  std::string Rest() const;

 private:
  struct Step {
    enum class Kind { kBytes, kEmpty, kFailure } kind;
    std::string text;
  };
  std::deque<Step> steps_;
};

}  // namespace testing_support
