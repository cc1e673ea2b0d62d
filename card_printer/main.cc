// zeb: the card printer on the terminal.

#include <filesystem>
#include <memory>
#include <string>

#include "card_printer/zeb_program.h"
#include "platform/printer.h"
#include "platform/terminal_program.h"

int main(int argc, char** argv) {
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
    env.open_printer =
        [&printer](const platform::PrinterDevice& device) -> platform::PrinterChannel& {
      printer = platform::open_printer(device);
      return *printer;
    };
    int status = card_printer::run_zeb(command_line, console, env);
    // A normal end closes the printer, so a device or command that fails is still reported.
    if (printer) printer->close();
    return status;
  });
}
