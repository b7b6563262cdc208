/*
 * Measures heap use through AddressSanitizer's allocation hooks, and gives no figure in builds
 * without it. HeapPeak sets the shared counters to the current heap size and starts the watch, the
 * hooks then keep them up, and Rise gives the peak less the start. ExpectingStream instead samples
 * the heap at each write.
 */
#include "support/allocated.hpp"

#include <algorithm>
#include <atomic>

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testing_support {
namespace {

std::atomic<bool> watching{false};
// The heap's bytes while watched, kept up by every allocation and release.
std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

#ifdef __SANITIZE_ADDRESS__
void NoteAllocation(const volatile void*, size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  // fetch_add gives the value before the addition, so the size is added again.
  const size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
  size_t seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so the loop ends once another thread has stored a higher
  // peak.
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}
void NoteRelease(const volatile void* p) {
  if (watching.load(std::memory_order_relaxed)) {
    held.fetch_sub(__sanitizer_get_allocated_size(p), std::memory_order_relaxed);
  }
}
#endif

}  // namespace

HeapPeak::HeapPeak() {
#ifdef __SANITIZE_ADDRESS__
  // Installed once per process; later objects only reset the counters.
  static const int installed =
      __sanitizer_install_malloc_and_free_hooks(&NoteAllocation, &NoteRelease);
  (void)installed;
  start_ = __sanitizer_get_current_allocated_bytes();
  held.store(start_);
  peak.store(start_);
  watching.store(true);
#endif
}

HeapPeak::~HeapPeak() { watching.store(false); }

std::optional<size_t> HeapPeak::Rise() const {
  if (!AllocatedBytes()) return std::nullopt;
  return peak.load() - start_;
}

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
  // With "abc" wanted and 2 bytes written, "cd" matches one byte and then differs, so output
  // beyond the end counts as a difference.
  const std::string_view expected = want_.substr(std::min(written_, want_.size()), bytes.size());
  size_t same = 0;
  while (same < expected.size() && expected[same] == bytes[same]) ++same;
  written_ += same;
  differs_ = same < bytes.size();
  return {};
}

}  // namespace testing_support
