#pragma once
// The signal policy of every program:
// - SIGINT, SIGTERM and SIGHUP stop the program. A program that unwinds (the terminal
//   programs, zeb-cards) only notes the signal in its handler; the code around a blocking
//   read, write or wait calls check_interrupt() and unwinds with Interrupted, so that the
//   terminal is restored and every file is left whole. A program that ends at once (zeb-preview,
//   paf-gedcom) removes the temporaries of the files it is replacing in the handler and ends with
//   the signal.
// - A stop signal that the caller set to be ignored (nohup, `trap '' HUP`) stays ignored.
// - SIGPIPE and SIGXFSZ are ignored: a pipe whose reader has gone gives EPIPE, a write past a
//   file-size limit EFBIG, and either is reported as the failed write it is.

#include <signal.h>

#include <cstddef>
#include <stdexcept>

#include "platform/exit_status.h"

namespace platform {

enum class StopResponse {
  kUnwind,     // noted; the program unwinds at its next check_interrupt()
  kEndAtOnce,  // temporaries removed, then the program ends with the signal
};

// Installs the policy for the life of the object (the previous handling comes back after).
// Without SA_RESTART a blocking system call returns EINTR when a stop signal arrives.
class InterruptHandlers {
 public:
  explicit InterruptHandlers(StopResponse response = StopResponse::kUnwind);
  ~InterruptHandlers();
  InterruptHandlers(const InterruptHandlers&) = delete;
  InterruptHandlers& operator=(const InterruptHandlers&) = delete;

 private:
  static constexpr std::size_t kStopSignals = 3;
  static constexpr std::size_t kIgnoredSignals = 2;
  struct sigaction previous_stop_[kStopSignals] {};
  bool installed_[kStopSignals] = {};
  struct sigaction previous_ignored_[kIgnoredSignals] {};
};

// The signals that stop a program, for code that blocks them around a wait.
sigset_t interrupt_signals();

// While it lives, the stop signals wait on the calling thread: one that comes is acted on when
// the object goes (for a step that must not be cut in two, such as putting the files of a
// database in place).
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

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

// Waits until `fd` can be read (or has hung up, or fails), for a read that may block for good
// (a FIFO, a device). A stop signal ends the wait with Interrupted, also one that came just
// before it.
void wait_until_readable(int fd);

// SIGPIPE ignored for good: a pipe whose reader has gone gives EPIPE (for a printer command
// started where no InterruptHandlers live).
void ignore_broken_pipes();

}  // namespace platform
