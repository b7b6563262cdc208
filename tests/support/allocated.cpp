#include "support/allocated.hpp"

#include <algorithm>

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testing_support {

std::optional<size_t> AllocatedBytes() {
#ifdef __SANITIZE_ADDRESS__
  return __sanitizer_get_current_allocated_bytes();
#else
  return std::nullopt;
#endif
}

base::Error ExpectingStream::Write(std::string_view bytes) {
  ++writes_;
  if (const std::optional<size_t> now = AllocatedBytes()) peak_ = std::max(peak_.value_or(0), *now);
  if (differs_) return {};
  const std::string_view expected = want_.substr(std::min(written_, want_.size()), bytes.size());
  size_t same = 0;
  while (same < expected.size() && expected[same] == bytes[same]) ++same;
  written_ += same;
  differs_ = same < bytes.size();
  return {};
}

}  // namespace testing_support
