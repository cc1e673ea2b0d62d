#pragma once
// Runs one of the terminal programs on the real terminal (or pipes): keys from standard input
// (raw mode on a tty), the screen model drawn on standard output before every wait and at the
// end, and every way out handled the same:
// - the body returns: its status;
// - ErrorStop: the message and "Hit any key to return to system" on the screen, a key (end
//   of input also ends the wait), status 1;
// - EndOfInput while waiting: a clear message, status 1;
// - SIGINT (Ctrl-C): status 130; SIGTERM / SIGHUP: status 128 + signal number.
// In every case the before-wait and at-end hooks (the printer's last bytes) run once more, the
// terminal attributes are reset, the last line ended and the tty mode restored. Every resize of the
// terminal draws the screen anew, also while a key is awaited. On a terminal too small for the
// screen an xterm-like terminal ($TERM) is first asked for the size; keys typed while the notice
// about the size shows are dropped. It runs inside run_program (platform/program_shell),
// which has already read the command line.

#include <functional>
#include <stdexcept>
#include <string_view>

#include "dos/console.h"
#include "platform/interrupt.h"

namespace platform {

// `program_name` names the program in the notice shown on a terminal smaller than 80x25.
int run_terminal_program(std::string_view program_name,
                         const std::function<int(dos::Console&)>& body);

}  // namespace platform
