#pragma once

// Allocations that fail on purpose, as a full heap makes them fail, so that
// a test can show what a run does when memory runs out at a chosen size.

#include <cstddef>

namespace testing_support {

// While it lives, each allocation of at least `at_least` bytes that operator
// new makes on the thread that made it throws std::bad_alloc. Every other
// allocation, and every one on other threads (a test server's), goes on to
// the operator new that the test program's replaces (AddressSanitizer's in
// the checked builds). One at a time on a thread.
class FailingAllocations {
 public:
  explicit FailingAllocations(size_t at_least);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many allocations failed while it lived.
  int failed() const;
};

}  // namespace testing_support
