// escgen: asks for the printer codes that set up and reset the printer and writes them as
// ESCGEN.ZEB and RESET.ZEB in the current directory.

#include <cstdio>
#include <string>
#include <string_view>

#include "basic/program_info.h"
#include "escape_codes/escgen_program.h"
#include "platform/files.h"
#include "platform/terminal_program.h"

namespace {

std::string usage() {
  return "Usage: escgen\n"
         "Asks for two lines of decimal byte values, separated by blanks, and writes them\n"
         "to ESCGEN.ZEB (sent to the printer when zeb starts) and RESET.ZEB (sent when zeb\n"
         "ends) in the current directory. For an Epson printer: 27 15 27 48 (condensed\n"
         "print, 8 lines per inch) and 27 64 (reset).\n"
         "\n"
         "  --help     show this text;  --version  show the version\n"
         "\n"
         "The manual: " +
         std::string(basic::installed_manual_path()) + " and man escgen.\n";
}

}  // namespace

int main(int argc, char** argv) {
  platform::make_standard_descriptors_valid();
  // --help and --version as the first argument answer on standard output and end; no file is
  // opened or written.
  if (argc >= 2 &&
      (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
    const std::string text =
        std::string_view(argv[1]) == "--help" ? usage() : basic::version_text("escgen");
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return platform::run_terminal_program(
      "escgen", [](dos::Console& console) { return escape_codes::run_escgen(console, "."); });
}
