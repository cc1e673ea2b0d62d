/*
 * Carries out the card printer's prompts on the console it was given, which must outlive this
 * object.
 */
#include "zeb/console_prompts.h"

#include "basic/questions.h"

namespace zeb {

void ConsolePrompts::pause() {
  dos::Screen& screen = console_.screen();
  screen.print(kPausePrompt);
  screen.print("? ");
  basic::read_line(console_);  // whatever is typed is discarded
}

void ConsolePrompts::card_full() { console_.screen().clear(); }

card_printer::CardPrompts::Answer ConsolePrompts::overflow() {
  dos::Screen& screen = console_.screen();
  screen.print(kOverflowPrompt);
  const dos::Key answer = basic::ask_key(console_, "", "CcIi");
  screen.new_line();
  return answer == "I" || answer == "i" ? Answer::kIgnore : Answer::kContinue;
}

}  // namespace zeb
