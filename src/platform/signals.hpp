#pragma once

#include <signal.h>

#include <initializer_list>
#include <optional>
#include <span>

namespace platform {

// Room for every signal the system numbers (1 to NSIG - 1): no list of
// distinct signals is longer, so neither the list below nor a guard given
// it can run out of room.
inline constexpr int kMaxSignals = NSIG - 1;

// Every signal whose default action ends the process (real-time signals
// included), but SIGKILL, which no handler sees.
std::span<const int> EndingSignals();

// Work that must not be left half done when a signal ends the process:
// restoring the terminal's mode, removing a half-written file.
//
// While a guard lives, each of its signals first runs `cleanup(data)` and
// then ends the process: with `exit_status` when one is given; otherwise by
// the signal itself, as if the guard were not there. A guard that ends the
// process by the signal takes over only the signals that would end it: those
// left at their default action or taken by an outer guard. A signal the
// process ignores stays ignored, and one that a handler of the process's own
// takes goes on to that handler, the guard's work going on after it returns.
// Guards nest: the innermost cleans up first.
// `cleanup` runs inside a signal handler and may only do what is
// async-signal-safe; `data` must outlive the guard.
class SignalGuard {
 public:
  using Cleanup = void (*)(const void* data);

  SignalGuard(std::span<const int> signals, Cleanup cleanup, const void* data,
              std::optional<int> exit_status = std::nullopt);
  SignalGuard(std::initializer_list<int> signals, Cleanup cleanup, const void* data,
              std::optional<int> exit_status = std::nullopt)
      : SignalGuard(std::span<const int>(signals.begin(), signals.size()), cleanup, data,
                    exit_status) {}
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  static void OnSignal(int signal);

  struct Watch {
    int signal = 0;
    bool caught = false;  // false: left as the process had it
    struct sigaction previous {};
  };
  Watch watches_[kMaxSignals];
  int count_ = 0;
  Cleanup cleanup_;
  const void* data_;
  int exit_status_;  // -1: by the signal
  SignalGuard* outer_;
};

// Holds the signals back while it lives: they arrive when it ends.
class HeldSignals {
 public:
  explicit HeldSignals(std::span<const int> signals);
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace platform
