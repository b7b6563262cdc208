#pragma once

#include "platform/process.hpp"

namespace platform {

// The writer that terminal output goes through. Terminals on Linux render
// ANSI select-graphic-rendition sequences themselves, so it passes every byte
// on as it is. It resolves its target on each write, so a stream that a test
// installs later is honoured.
class ColorCapableWriter : public OutputStream {
 public:
  using Target = OutputStream& (*)();
  explicit ColorCapableWriter(Target target) : target_(target) {}
  base::Error Write(std::string_view bytes) override { return target_().Write(bytes); }

 private:
  Target target_;
};

}  // namespace platform
