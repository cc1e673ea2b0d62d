#pragma once
// The exit statuses of every program of the system.

namespace platform {

// The program did what it was asked (also --help, --version, zeb's menu entry 0).
inline constexpr int kStatusDone = 0;
// A failure, reported on standard error (or on zeb's and escgen's screen).
inline constexpr int kStatusFailure = 1;
// A command line the program cannot use, with "Try 'P --help'." on standard error.
inline constexpr int kStatusUsage = 2;

// The status of a program ended by signal `signal_number`: 128 + n (130 for Ctrl-C), as the
// shell reports a program the signal killed.
constexpr int status_for_signal(int signal_number) { return 128 + signal_number; }

}  // namespace platform
