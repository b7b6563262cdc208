#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "base/error.hpp"

namespace client {

// Binds a call to its caller's cancellation: it ends when Cancel is called on
// any copy, or when its deadline passes. A call that carries one is limited
// by it alone.
class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // A context that ends only when cancelled.
  Context();
  static Context WithDeadline(Clock::time_point deadline);
  static Context WithTimeout(std::chrono::milliseconds timeout);

  void Cancel() const;
  std::optional<Clock::time_point> Deadline() const { return state_->deadline; }
  bool Cancelled() const { return state_->cancelled.load(); }
  // Why the context has ended: "context canceled" or "context deadline
  // exceeded"; no error while it runs.
  base::Error Err() const;

 private:
  struct State {
    std::atomic<bool> cancelled{false};
    std::optional<Clock::time_point> deadline;
  };
  std::shared_ptr<State> state_;
};

}  // namespace client
