#include "platform/terminal_program.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "platform/error_stop.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_size.h"

namespace platform {
namespace {

constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
constexpr std::string_view kEndOfInputMessage = "End of keyboard input: the program stops.";

void print_on_own_line(dos::Screen& screen, std::string_view text) {
  if (screen.column() != 1) screen.new_line();
  screen.print_line(text);
}

}  // namespace

int run_terminal_program(std::string_view program_name,
                         const std::function<int(dos::Console&)>& body) {
  InterruptHandlers handlers;
  ResizeWatch resizes;
  TerminalKeys keys(STDIN_FILENO);
  const char* terminal_type = std::getenv("TERM");
  Terminal terminal(STDOUT_FILENO, std::string(program_name),
                    takes_resize_requests(terminal_type ? terminal_type : ""));
  dos::Console console(keys);
  console.add_display([&] { terminal.draw(console.screen()); });
  keys.set_resize_handler([&] { terminal.draw(console.screen()); });
  // A key typed at the notice about a small terminal was typed at a screen the user could not
  // see: it is dropped, not acted on once the screen shows.
  terminal.set_notice_ended_handler([&] { keys.drop_typed(); });
  dos::Screen& screen = console.screen();

  int status = 0;
  int stop_signal = 0;
  bool input_ended = false;
  std::optional<std::string> stop_message;
  try {
    status = body(console);
  } catch (const Interrupted& interrupted) {
    stop_signal = interrupted.signal;
  } catch (const dos::EndOfInput&) {
    input_ended = true;
  } catch (const std::exception& error) {  // ErrorStop, and any fault nobody handled
    stop_message = error.what();
  } catch (...) {
    stop_message = "Unknown fault";
  }

  // From here on the program is on its way out. A signal that stopped it has done its job;
  // the flag is cleared so the last printer flush can run, and a further signal stops that.
  // After a signal nothing waits for a larger terminal.
  clear_interrupt();
  if (stop_signal != 0) terminal.stop_waiting_for_size();
  if (stop_message) {
    status = 1;
    print_on_own_line(screen, *stop_message);
  }
  if (input_ended) {
    status = 1;
    print_on_own_line(screen, kEndOfInputMessage);
  }

  // The last flush of the printer and draw of the screen. A hook that fails here (a printer
  // that cannot be written) is reported on the screen; the hooks are not run again.
  bool hook_failed = false;
  for (const std::exception_ptr& failure : console.run_each_at_end()) {
    try {
      std::rethrow_exception(failure);
    } catch (const Interrupted& interrupted) {
      if (stop_signal == 0) stop_signal = interrupted.signal;
      terminal.stop_waiting_for_size();
    } catch (const std::exception& error) {
      print_on_own_line(screen, error.what());
      hook_failed = true;
    } catch (...) {
      print_on_own_line(screen, "Unknown fault while ending the program");
      hook_failed = true;
    }
  }
  if (hook_failed && stop_signal == 0) status = 1;

  bool wait_for_key = (stop_message || hook_failed) && stop_signal == 0 && !input_ended;
  if (wait_for_key) {
    screen.print(kHitAnyKey);
    try {
      terminal.draw(screen);
      keys.next_key();  // end of input also ends the wait
    } catch (const Interrupted& interrupted) {
      stop_signal = interrupted.signal;
    }
  }
  if (stop_signal != 0) status = status_for_signal(stop_signal);

  terminal.finish(screen);
  keys.restore();
  return status;
}

}  // namespace platform
