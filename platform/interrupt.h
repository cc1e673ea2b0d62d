#pragma once
// The signals that stop a program (SIGINT, SIGTERM, SIGHUP) and SIGPIPE. The handlers only
// note the signal; the code around a blocking read, write or wait calls check_interrupt()
// and unwinds with Interrupted. SIGPIPE is ignored while they are installed, so that a
// printer command that ends early gives a write error (EPIPE) instead of ending the program.

#include <signal.h>

#include <cstddef>
#include <stdexcept>

namespace platform {

// Installs the handlers for the life of the object (the previous ones come back after).
// Without SA_RESTART a blocking system call returns EINTR when a signal arrives.
class InterruptHandlers {
 public:
  InterruptHandlers();
  ~InterruptHandlers();
  InterruptHandlers(const InterruptHandlers&) = delete;
  InterruptHandlers& operator=(const InterruptHandlers&) = delete;

 private:
  static constexpr std::size_t kSignals = 3;
  struct sigaction previous_[kSignals] {};
  struct sigaction previous_pipe_ {};
};

// The signals the handlers note, for code that blocks them around a wait.
sigset_t interrupt_signals();

// True once SIGINT, SIGTERM or SIGHUP arrived. Long loops that never wait for a key (printing
// a range without pauses) call check_interrupt() so that Ctrl-C stops them at once.
bool interrupt_requested();
// The signal that arrived, or 0.
int interrupt_signal();
// Forgets the signal (the program is on its way out and still flushes the printer).
void clear_interrupt();

struct Interrupted : std::runtime_error {
  explicit Interrupted(int signal_number)
      : std::runtime_error("interrupted"), signal(signal_number) {}
  int signal;
};

// Throws Interrupted when a signal has arrived.
void check_interrupt();

// The exit status for a program stopped by `signal_number`: 128 + n (130 for Ctrl-C).
int status_for_signal(int signal_number);

// SIGPIPE ignored for good: a pipe whose reader has gone gives EPIPE.
void ignore_broken_pipes();

}  // namespace platform
