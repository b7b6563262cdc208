#include "support/failing_allocations.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace testing_support {
namespace {

// Constant-initialised, so that operator new may read them on any thread at
// any time, before main too.
thread_local constinit size_t fail_allocations_from = SIZE_MAX;
thread_local constinit size_t fail_nth = 0;  // 0: none by count
thread_local constinit bool fail_after_nth = false;
thread_local constinit size_t made_allocations = 0;
thread_local constinit int failed_allocations = 0;
thread_local constinit size_t record_allocations_from = SIZE_MAX;
constexpr size_t kMostRecorded = 64;
thread_local constinit size_t recorded_sizes[kMostRecorded] = {};
thread_local constinit size_t recorded_allocations = 0;

using OperatorNew = void* (*)(size_t);

// The operator new this file replaces: the sanitizer's or the shared C++
// library's. A program that carries the C++ library in itself has none
// further on; its operator delete is then free().
OperatorNew ReplacedOperatorNew() {
  static const OperatorNew next = reinterpret_cast<OperatorNew>(::dlsym(RTLD_NEXT, "_Znwm"));
  return next;
}

void* AllocateWithMalloc(size_t size) {
  while (true) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

bool Fails(size_t size) {
  ++made_allocations;
  if (size >= fail_allocations_from) return true;
  if (fail_nth == 0) return false;
  return made_allocations == fail_nth || (fail_after_nth && made_allocations > fail_nth);
}

}  // namespace

FailingAllocations::FailingAllocations(size_t at_least) {
  failed_allocations = 0;
  made_allocations = 0;
  fail_allocations_from = at_least;
}

FailingAllocations::FailingAllocations(size_t nth, From from) {
  failed_allocations = 0;
  made_allocations = 0;
  fail_after_nth = from == From::kThatOneOn;
  fail_nth = nth;
}

FailingAllocations::~FailingAllocations() {
  fail_allocations_from = SIZE_MAX;
  fail_nth = 0;
}

int FailingAllocations::failed() const { return failed_allocations; }

size_t FailingAllocations::made() const { return made_allocations; }

LargeAllocations::LargeAllocations(size_t at_least) {
  recorded_allocations = 0;
  record_allocations_from = at_least;
}

LargeAllocations::~LargeAllocations() { record_allocations_from = SIZE_MAX; }

std::vector<size_t> LargeAllocations::sizes() const {
  // Read before the vector's own allocation, which may be large enough to count.
  const size_t count = std::min(recorded_allocations, kMostRecorded);
  return std::vector<size_t>(recorded_sizes, recorded_sizes + count);
}

}  // namespace testing_support

// Only the plain operator new: the rest, operator delete with them, stay as
// they were, and so does what the sanitizer checks of their pairing.
void* operator new(size_t size) {
  using namespace testing_support;
  if (Fails(size)) {
    ++failed_allocations;
    throw std::bad_alloc();
  }
  if (size >= record_allocations_from) {
    if (recorded_allocations < kMostRecorded) recorded_sizes[recorded_allocations] = size;
    ++recorded_allocations;
  }
  if (const OperatorNew next = ReplacedOperatorNew()) return next(size);
  return AllocateWithMalloc(size);
}
