// zeb: the card printer on the terminal.

#include <filesystem>
#include <memory>
#include <string>

#include "card_printer/zeb_program.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/printer.h"
#include "platform/terminal_program.h"

namespace {

// Shows `text` on a line of its own and draws the screen (and flushes the printer).
void show_note(dos::Console& console, const std::string& text) {
  dos::Screen& screen = console.screen();
  if (screen.column() != 1) screen.new_line();
  screen.print(text);
  console.run_before_wait();
}

// Closes the printer; a printer command may take a while to finish, and the screen says so.
// A signal while it waits ends the command and the program at once.
void close_printer(dos::Console& console, platform::PrinterChannel& printer) {
  const std::string command = printer.command();
  if (!command.empty()) show_note(console, "Waiting for the printer command to finish: " + command);
  printer.close();
}

}  // namespace

int main(int argc, char** argv) {
  platform::make_standard_descriptors_valid();
  // DOS hands the program one command line: the arguments joined by single blanks.
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }

  // Declared out here so the printer outlives the console's last before-wait flush.
  std::unique_ptr<platform::PrinterChannel> printer;
  return platform::run_terminal_program([&](dos::Console& console) {
    console.add_before_wait([&printer] {
      if (printer) printer->flush();
    });
    card_printer::ZebEnvironment env;
    env.current_dir = std::filesystem::current_path();
    env.open_printer = [&](const platform::PrinterDevice& device) -> platform::PrinterChannel& {
      if (platform::printer_waits_for_reader(device)) {
        show_note(console, "Waiting for a program to read printer " + device.name + " (" +
                               device.target + ")");
      }
      printer = platform::open_printer(device);
      return *printer;
    };
    int status = 0;
    try {
      status = card_printer::run_zeb(command_line, console, env);
    } catch (const platform::Interrupted&) {
      // What was printed still goes to the printer command, which finishes its job; a
      // second signal while zeb waits for it ends both, with that signal's status.
      if (printer) {
        platform::clear_interrupt();
        const std::unique_ptr<platform::PrinterChannel> channel = std::move(printer);
        try {
          close_printer(console, *channel);
        } catch (const platform::Interrupted&) {
          throw;
        } catch (const std::exception&) {
          // The program is stopping for the signal; a printer fault adds nothing.
        }
      }
      throw;
    }
    // A normal end closes the printer, so a device or command that fails is still reported.
    if (printer) {
      close_printer(console, *printer);
      console.screen().clear();
    }
    return status;
  });
}
