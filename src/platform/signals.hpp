#pragma once

#include <signal.h>

#include <initializer_list>
#include <optional>
#include <span>

namespace platform {

// Every signal whose default action ends the process (real-time signals
// included), but SIGKILL, which no handler sees.
std::span<const int> EndingSignals();

// Work that must not be left half done when a signal ends the process:
// restoring the terminal's mode, removing a half-written file.
//
// While a guard lives, each of its signals first runs `cleanup(data)` and
// then ends the process: with `exit_status` when one is given; otherwise by
// the signal itself, as if the guard were not there, so a signal that the
// process ignores stays ignored. Guards nest: the innermost cleans up first.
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
  static constexpr int kMaxSignals = 64;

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
