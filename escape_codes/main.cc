// escgen: asks for the printer codes that set up and reset the printer and writes them as
// ESCGEN.ZEB and RESET.ZEB in the current directory.

#include <string>
#include <vector>

#include "basic/program_info.h"
#include "escape_codes/escgen_program.h"
#include "platform/exit_status.h"
#include "platform/option_table.h"
#include "platform/program_shell.h"
#include "platform/terminal_program.h"

namespace {

std::string usage() {
  return "Usage: escgen\n"
         "Asks for two lines of decimal byte values, separated by blanks, and writes them\n"
         "to ESCGEN.ZEB (sent to the printer when zeb starts) and RESET.ZEB (sent when zeb\n"
         "ends) in the current directory. For an Epson printer: 27 15 27 48 (condensed\n"
         "print, 8 lines per inch) and 27 64 (reset).\n"
         "\n"
         "  -h, --help  show this text;  --version  show the version\n"
         "\n"
         "The manual: " +
         std::string(basic::installed_manual_path()) + " and man escgen.\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return platform::run_program("escgen", [&] {
    // Nothing but -h, --help or --version is taken, so that a mistyped argument never starts
    // the dialogue that replaces the code files.
    if (platform::answer_info_request(platform::read_info_options(arguments), "escgen", usage)) {
      return platform::kStatusDone;
    }
    if (!arguments.empty()) throw platform::UsageError("unexpected argument " + arguments[0]);
    return platform::run_terminal_program(
        "escgen", [](dos::Console& console) { return escape_codes::run_escgen(console, "."); });
  });
}
