#pragma once
// The form of the cards, resolved once from the card settings: the flags as yes or no, the
// counts as whole numbers. The cards read only this.

#include "card_printer/card_settings.h"

namespace card_printer {

struct CardForm {
  bool pause = true;          // the pause prompt before each card
  bool form_feed = false;     // a card ends with a form feed instead of blank lines
  bool line_drawing = false;  // frames of line-drawing characters, not replacement characters
  long card_length = 32;      // printed lines per card; may be 0 or negative
  bool autofeed = false;      // blank lines before each card
  long autofeed_lines = 0;    // how many, 0 or more
  long left_offset = 0;       // blanks in front of every card line, 0 or more

  // The lines one card takes from the paper: its length and, with autofeed, the blank lines
  // before it.
  long lines_with_feed() const { return card_length + (autofeed ? autofeed_lines : 0); }

  bool operator==(const CardForm&) const = default;
};

// A flag is yes only as Y (the option string gives only capitals): frames are drawn with lines
// unless the alternate-character flag is Y. The numbers are rounded halves to even; a negative
// autofeed count or left offset counts as 0, the card length keeps its sign.
CardForm resolve_card_form(const CardSettings& settings);

}  // namespace card_printer
