#pragma once
// The card prompts of zeb on its screen: "press the <ENTER> key to print the card? " and a
// line read (whatever is typed is discarded) before a card when the form pauses; at a full card
// the screen cleared, then "'C'ontinue or 'I'gnore rest of card:  " answered with C or I (either
// case, every other key dropped) and the cursor on the next line.

#include <string_view>

#include "card_printer/card_prompts.h"
#include "dos/console.h"

namespace zeb {

inline constexpr std::string_view kPausePrompt = "press the <ENTER> key to print the card";
inline constexpr std::string_view kOverflowPrompt = "'C'ontinue or 'I'gnore rest of card:  ";

class ConsolePrompts : public card_printer::CardPrompts {
 public:
  explicit ConsolePrompts(dos::Console& console) : console_(console) {}

  void pause() override;
  // The screen is cleared before the full card's end is sent, so a printer that keeps the
  // program waiting shows the cleared screen meanwhile.
  void card_full() override;
  Answer overflow() override;

 private:
  dos::Console& console_;
};

}  // namespace zeb
