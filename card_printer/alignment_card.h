#pragma once
// The alignment card: 31 framed lines of 97 characters and an empty 32nd line, then a form
// feed when the form has form feeds.

#include "card_printer/card_environment.h"

namespace card_printer {

void print_alignment_card(CardEnvironment& env);

}  // namespace card_printer
