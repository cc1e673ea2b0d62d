/*
 * Turns stop signals into a stored number or an immediate end while an InterruptHandlers object
 * lives. In the noting mode the handler only fills g_signal, and ordinary code later reads it
 * through check_interrupt(), which throws. Throwing does not reset the number, so later checks
 * throw again until clear_interrupt() or a new InterruptHandlers sets it to 0.
 */
#include "platform/interrupt.h"

#include <poll.h>
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/files.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_signal = 0;

void note_signal(int signal_number) {
  // The first signal is kept: SIGINT followed by SIGTERM still unwinds as SIGINT.
  if (g_signal == 0) g_signal = signal_number;
}

void end_at_signal(int signal_number) {
  remove_replacement_temporaries();
  // The signal is blocked while its handler runs: raised again with the default action, it
  // ends the program as soon as the handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

constexpr int kStopSignalNumbers[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kIgnoredSignalNumbers[] = {SIGPIPE, SIGXFSZ};

}  // namespace

InterruptHandlers::InterruptHandlers(StopResponse response) {
  static_assert(std::size(kStopSignalNumbers) == kStopSignals);
  static_assert(std::size(kIgnoredSignalNumbers) == kIgnoredSignals);
  g_signal = 0;
  struct sigaction action {};
  action.sa_handler = response == StopResponse::kUnwind ? note_signal : end_at_signal;
  sigemptyset(&action.sa_mask);
  // All three are masked while either handler runs, so a second stop signal cannot cut into the
  // first one's work.
  for (int s : kStopSignalNumbers) sigaddset(&action.sa_mask, s);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kStopSignals; ++i) {
    const int s = kStopSignalNumbers[i];
    // The old handling is read before anything is installed. A signal skipped here keeps
    // installed_ false, so the destructor leaves it alone.
    if (sigaction(s, nullptr, &previous_stop_[i]) != 0) continue;
    if (previous_stop_[i].sa_handler == SIG_IGN) continue;  // the caller's choice stands
    installed_[i] = sigaction(s, &action, nullptr) == 0;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < kIgnoredSignals; ++i) {
    sigaction(kIgnoredSignalNumbers[i], &ignore, &previous_ignored_[i]);
  }
}

InterruptHandlers::~InterruptHandlers() {
  for (std::size_t i = 0; i < kStopSignals; ++i) {
    if (installed_[i]) sigaction(kStopSignalNumbers[i], &previous_stop_[i], nullptr);
  }
  for (std::size_t i = 0; i < kIgnoredSignals; ++i) {
    sigaction(kIgnoredSignalNumbers[i], &previous_ignored_[i], nullptr);
  }
}

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kStopSignalNumbers) sigaddset(&set, s);
  return set;
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t stop = interrupt_signals();
  pthread_sigmask(SIG_BLOCK, &stop, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool interrupt_requested() { return g_signal != 0; }
int interrupt_signal() { return g_signal; }
void clear_interrupt() { g_signal = 0; }

void check_interrupt() {
  if (g_signal != 0) throw Interrupted(g_signal);
}

void wait_until_readable(int fd) {
  // The stop signals are blocked while the flag is checked and unblocked only inside ppoll,
  // so one that arrives just before the wait still ends it.
  const sigset_t stop = interrupt_signals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stop, &previous);
  for (;;) {
    if (g_signal != 0) break;
    // The mask for the wait is the caller's own without the stop signals, so they get through even
    // if the caller had blocked them.
    sigset_t during = previous;
    for (int s : kStopSignalNumbers) sigdelset(&during, s);
    pollfd pfd{fd, POLLIN, 0};
    const int n = ::ppoll(&pfd, 1, nullptr, &during);
    // After EINTR the loop looks at the flag again: a noted stop signal ends it, any other signal
    // resumes the wait.
    if (n != 0 && !(n < 0 && errno == EINTR)) break;
  }
  // Restored before the check, since a throw would otherwise leave the stop signals blocked.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  check_interrupt();
}

void ignore_broken_pipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
