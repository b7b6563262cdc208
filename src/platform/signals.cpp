#include "platform/signals.hpp"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace platform {
namespace {

// The innermost guard; the handler walks outwards from it.
std::atomic<SignalGuard*> innermost{nullptr};

sigset_t SetOf(std::span<const int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : signals) sigaddset(&set, s);
  return set;
}

// The signals below the real-time ones whose default action ends the process.
constexpr int kEndingStandardSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                          SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                          SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                          SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
// Linux numbers the real-time signals from 32 to NSIG - 1; the C library's
// SIGRTMIN, known only at run time, keeps a few of the first for itself.
constexpr int kFirstRealTimeSignal = 32;
static_assert(std::ranges::all_of(kEndingStandardSignals,
                                  [](int s) { return s > 0 && s < kFirstRealTimeSignal; }),
              "the standard signals lie below the real-time ones");
static_assert(std::size(kEndingStandardSignals) + (NSIG - kFirstRealTimeSignal) <= kMaxSignals,
              "every ending signal has room in the list and in a guard");

// A guard ending the process by the signal leaves alone what the process
// made of it: ignored, or a handler of its own, which returns. A default
// action is taken over whatever flags come with it: after a one-shot
// handler (SA_RESETHAND) the kernel reports SIG_DFL with that handler's
// SA_SIGINFO still set.
bool TakenOver(const struct sigaction& previous, void (*guards_own)(int)) {
  if (previous.sa_handler == SIG_DFL) return true;
  if ((previous.sa_flags & SA_SIGINFO) != 0) return false;
  return previous.sa_handler == guards_own;
}

}  // namespace

std::span<const int> EndingSignals() {
  static const auto list = [] {
    struct List {
      int signals[kMaxSignals];
      size_t size = 0;
    } out;
    for (int s : kEndingStandardSignals) out.signals[out.size++] = s;
    // The C library keeps the real-time signals below SIGRTMIN for itself.
    for (int s = SIGRTMIN; s <= SIGRTMAX && out.size < kMaxSignals; ++s)
      out.signals[out.size++] = s;
    return out;
  }();
  return {list.signals, list.size};
}

SignalGuard::SignalGuard(std::span<const int> signals, Cleanup cleanup, const void* data,
                         std::optional<int> exit_status)
    : cleanup_(cleanup),
      data_(data),
      exit_status_(exit_status.value_or(-1)),
      outer_(innermost.load()) {
  innermost.store(this);
  struct sigaction action {};
  action.sa_handler = &SignalGuard::OnSignal;
  // One signal's cleanup is not interrupted by another's.
  action.sa_mask = SetOf(signals);
  for (int s : signals) {
    if (count_ == kMaxSignals) break;  // only a list that repeats a signal is longer
    Watch& w = watches_[count_++];
    w.signal = s;
    sigaction(s, nullptr, &w.previous);
    // Ending the process its own way, the guard takes the signal over.
    w.caught = exit_status_ >= 0 || TakenOver(w.previous, &SignalGuard::OnSignal);
    if (w.caught) sigaction(s, &action, nullptr);
  }
}

SignalGuard::~SignalGuard() {
  for (int i = count_ - 1; i >= 0; --i) {
    if (watches_[i].caught) sigaction(watches_[i].signal, &watches_[i].previous, nullptr);
  }
  innermost.store(outer_);
}

void SignalGuard::OnSignal(int signal) {
  const struct sigaction* before = nullptr;
  for (SignalGuard* g = innermost.load(); g != nullptr; g = g->outer_) {
    for (int i = 0; i < g->count_; ++i) {
      const Watch& w = g->watches_[i];
      if (w.signal != signal || !w.caught) continue;
      g->cleanup_(g->data_);
      if (g->exit_status_ >= 0) _exit(g->exit_status_);
      before = &w.previous;
    }
  }
  // The signal again, as the process had it before the first guard: it is
  // held until this handler returns, and then ends the process.
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigaction(signal, before != nullptr ? before : &by_default, nullptr);
  raise(signal);
}

HeldSignals::HeldSignals(std::span<const int> signals) {
  const sigset_t held = SetOf(signals);
  pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace platform
