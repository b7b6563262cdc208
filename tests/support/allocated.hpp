#pragma once

// What output costs in memory while it is written: the heap's bytes where
// the build counts them, the most of them held at once, and a stream that
// checks what it is given without holding it.

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/error.hpp"
#include "platform/process.hpp"

namespace testing_support {

// The bytes the program's heap holds now, in builds with AddressSanitizer;
// absent in others.
std::optional<size_t> AllocatedBytes();

// The most heap bytes held at once while it lives, beyond those held when
// it was made, in builds with AddressSanitizer: every allocation is looked
// at, so a short peak inside a call is seen too. One at a time.
class HeapPeak {
 public:
  HeapPeak();
  ~HeapPeak();
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;

  // Absent where the heap is not counted.
  std::optional<size_t> Rise() const;

 private:
  size_t start_ = 0;
};

// Compares the bytes written with `want` as they come, keeping none of them,
// and notes the most heap bytes held at any write.
class ExpectingStream : public platform::OutputStream {
 public:
  explicit ExpectingStream(std::string_view want) : want_(want) {}
  base::Error Write(std::string_view bytes) override;

  // Whether the bytes written are `want`, all of it.
  bool Matched() const { return !differs_ && written_ == want_.size(); }
  // The bytes written before the first difference, or all of them.
  size_t Written() const { return written_; }
  // The most heap bytes held at a write; absent where they are not counted.
  std::optional<size_t> PeakAllocated() const { return peak_; }
  size_t Writes() const { return writes_; }

 private:
  std::string_view want_;
  size_t written_ = 0;
  size_t writes_ = 0;
  bool differs_ = false;
  std::optional<size_t> peak_;
};

}  // namespace testing_support
