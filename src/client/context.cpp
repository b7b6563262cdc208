/*
 * Copies of a context share one State, which is how Cancel on one reaches the others.
 */
#include "client/context.hpp"

namespace client {

Context::Context() : state_(std::make_shared<State>()) {}

Context Context::WithDeadline(Clock::time_point deadline) {
  Context c;
  c.state_->deadline = deadline;
  return c;
}

Context Context::WithTimeout(std::chrono::milliseconds timeout) {
  return WithDeadline(Clock::now() + timeout);
}

void Context::Cancel() const { state_->cancelled = true; }

base::Error Context::Err() const {
  // Tested first, so a cancelled context reports cancellation even after its deadline has passed.
  if (state_->cancelled) return base::Error::New("context canceled");
  if (state_->deadline && Clock::now() >= *state_->deadline) {
    return base::Error::New("context deadline exceeded");
  }
  return {};
}

}  // namespace client
