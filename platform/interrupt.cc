#include "platform/interrupt.h"

#include <csignal>
#include <iterator>

namespace platform {
namespace {

volatile std::sig_atomic_t g_signal = 0;

void on_signal(int signal_number) {
  if (g_signal == 0) g_signal = signal_number;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

InterruptHandlers::InterruptHandlers() {
  static_assert(std::size(kStopSignals) == kSignals);
  g_signal = 0;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kSignals; ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_pipe_);
}

InterruptHandlers::~InterruptHandlers() {
  for (std::size_t i = 0; i < kSignals; ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
  sigaction(SIGPIPE, &previous_pipe_, nullptr);
}

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kStopSignals) sigaddset(&set, s);
  return set;
}

bool interrupt_requested() { return g_signal != 0; }
int interrupt_signal() { return g_signal; }
void clear_interrupt() { g_signal = 0; }

void check_interrupt() {
  if (g_signal != 0) throw Interrupted(g_signal);
}

int status_for_signal(int signal_number) {
  return signal_number == SIGINT ? 130 : 128 + signal_number;
}

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
