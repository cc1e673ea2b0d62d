/*
 * Shows the screen, collects both answers, then converts and writes them one after the other.
 */
#include "escape_codes/escgen_program.h"

#include "escape_codes/code_bytes.h"
#include "escape_codes/code_file.h"
#include "escape_codes/escape_answer.h"
#include "escape_codes/escape_screen.h"
#include "platform/code_file_names.h"

namespace escape_codes {

int run_escgen(dos::Console& console, const std::filesystem::path& dir) {
  show_escape_screen(console.screen());
  const std::string setup_answer = ask_answer(console, kSetupPrompt);
  const std::string reset_answer = ask_answer(console, kResetPrompt);
  // The bytes are worked out before write_code_file runs, so a bad setup token stops the program
  // with both files untouched. The reset answer is checked only after this write.
  write_code_file(dir, platform::kSetupCodeFileCreated,
                  answer_bytes(setup_answer, platform::kSetupCodeFile));
  write_code_file(dir, platform::kResetCodeFileCreated,
                  answer_bytes(reset_answer, platform::kResetCodeFile));
  return 0;
}

}  // namespace escape_codes
