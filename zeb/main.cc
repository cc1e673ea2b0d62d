// zeb: the card printer on the terminal.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "basic/program_info.h"
#include "platform/exit_status.h"
#include "platform/interrupt.h"
#include "platform/option_table.h"
#include "platform/printer.h"
#include "platform/program_shell.h"
#include "platform/terminal_program.h"
#include "zeb/terminal_printer.h"
#include "zeb/zeb_program.h"

namespace {

std::string usage() {
  return "Usage: zeb [\"<PATH> [W{Y/N}] [F{Y/N}] [G{Y/N}] [P{1/2}] [L##] [{AN/A##}] [O##]\"]\n"
         "       zeb NEW\n"
         "       zeb ?\n"
         "Prints genealogy index cards from the data files of a PAF 2 database (INDIV2.DAT,\n"
         "NAME2.DAT, MARR2.DAT in PATH) on printer port LPT1: the file LPT1.PRN in the\n"
         "current directory, or the file, device or |command that ZEB_LPT1 names.\n"
         "\n"
         "  <PATH>     the directory of the PAF data files, in angle brackets; quote it\n"
         "  WY, WN     pause before each card, or not\n"
         "  FY, FN     end each card with a form feed, or with empty lines\n"
         "  GN, GY     line-drawing characters for frames, or the replacement characters\n"
         "  P1..P9     the printer port\n"
         "  L##        card length in lines (32 for 4x6 inch cards at 8 lines per inch)\n"
         "  AN, A##    load each card by hand, or ## empty lines to feed the next card\n"
         "  O##        blanks in front of every printed line\n"
         "  NEW        the configuration dialogue, which writes ZEB.CFG\n"
         "  ?          the help screen of the options\n"
         "  -h, --help  show this text;  --version  show the version\n"
         "\n"
         "Options not given come from ZEB.CFG in the current directory. The printer codes\n"
         "sent at the start (ESCGEN.ZEB) and at the end (RESET.ZEB) are written by escgen;\n"
         "for an Epson printer answer 27 15 27 48 and 27 64, or the cards are cut off at\n"
         "the right edge. The manual: " +
         std::string(basic::installed_manual_path()) + " and man zeb.\n";
}

// The program on the terminal, for the DOS command line (the arguments joined by single
// blanks).
int run_on_terminal(const std::string& command_line) {
  // Declared out here so the printer outlives the console's last flush on the way out.
  zeb::TerminalPrinter printer;
  return platform::run_terminal_program("zeb", [&](dos::Console& console) {
    printer.attach(console);
    zeb::ZebEnvironment env;
    env.current_dir = std::filesystem::current_path();
    env.open_printer =
        [&printer](const platform::PrinterDevice& device) -> platform::PrinterChannel& {
      return printer.open(device);
    };
    int status = 0;
    try {
      status = zeb::run_zeb(command_line, console, env);
    } catch (const platform::Interrupted&) {
      // What was printed still goes to the printer command, which finishes its job; a
      // second signal while zeb waits for it ends both, with that signal's status. (A file
      // or device gets the rest with the last flush on the way out.)
      if (printer.channel() && !printer.channel()->command().empty()) {
        platform::clear_interrupt();
        try {
          printer.close();
        } catch (const platform::Interrupted&) {
          throw;
        } catch (const std::exception&) {
          // The program is stopping for the signal; a printer fault adds nothing.
        }
      }
      throw;
    }
    // A normal end closes the printer, so a device or command that fails is still reported.
    if (printer.channel()) {
      printer.close();
      console.screen().clear();
    }
    return status;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return platform::run_program("zeb", [&] {
    // -h, --help and --version answer on standard output and end; an argument that begins
    // with "-" is refused. Either way no file is opened and no screen drawn.
    if (platform::answer_info_request(platform::read_info_options(arguments), "zeb", usage)) {
      return platform::kStatusDone;
    }
    // DOS hands the program one command line: the arguments joined by single blanks.
    std::string command_line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0) command_line += ' ';
      command_line += arguments[i];
    }
    return run_on_terminal(command_line);
  });
}
