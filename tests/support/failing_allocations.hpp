#pragma once

// Allocations that fail on purpose, as a full heap makes them fail, so that
// a test can show what a run does when memory runs out at a chosen size or
// at a chosen allocation; and the sizes of large allocations, so that a test
// can show what a piece of work asks of the heap.

#include <cstddef>
#include <vector>

namespace testing_support {

// While it lives, allocations that operator new makes on the thread that
// made it fail with std::bad_alloc: each of at least a size, or by their
// count. Every other allocation, and every one on other threads (a test
// server's), goes on to the operator new that the test program's replaces
// (AddressSanitizer's in the checked builds). One at a time on a thread.
class FailingAllocations {
 public:
  // Which allocations a count picks: that one alone, or that one and every
  // later one, as memory that stays exhausted.
  enum class From { kThatOneOnly, kThatOneOn };

  // Each allocation of at least `at_least` bytes fails.
  explicit FailingAllocations(size_t at_least);
  // The `nth` allocation from now (1 the next one) fails, and with kThatOneOn
  // every one after it; none fails when `nth` is 0, which only counts them.
  FailingAllocations(size_t nth, From from);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many allocations failed while it lived.
  int failed() const;
  // How many were asked for while it lived, those that failed included.
  size_t made() const;
};

// While it lives, the size of each allocation of at least `at_least` bytes
// that operator new makes on the thread that made it, in their order (the
// first 64). One at a time on a thread.
class LargeAllocations {
 public:
  explicit LargeAllocations(size_t at_least);
  ~LargeAllocations();
  LargeAllocations(const LargeAllocations&) = delete;
  LargeAllocations& operator=(const LargeAllocations&) = delete;

  std::vector<size_t> sizes() const;
};

}  // namespace testing_support
