#pragma once

#include <atomic>
#include <mutex>

namespace sdk::skyrel::configuration::core_config {

// Runs a store's load exactly once. Unlike std::call_once, the guard counts
// as spent also when the load failed or threw, so a broken file is never
// read twice in a run. Concurrent first callers wait for the one load.
class LoadOnce {
 public:
  template <class F>
  void Run(F&& load) {
    if (done_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (done_.load(std::memory_order_relaxed)) return;
    struct Spend {
      std::atomic<bool>& done;
      ~Spend() { done.store(true, std::memory_order_release); }
    } spend{done_};
    load();
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> done_{false};
};

}  // namespace sdk::skyrel::configuration::core_config
