// escgen: asks for the printer codes that set up and reset the printer and writes them as
// ESCGEN.ZEB and RESET.ZEB in the current directory.

#include "escape_codes/escgen_program.h"
#include "platform/terminal_program.h"

int main() {
  return platform::run_terminal_program(
      [](dos::Console& console) { return escape_codes::run_escgen(console, "."); });
}
