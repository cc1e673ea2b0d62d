#pragma once
// The card settings as the option string, ZEB.CFG and the configuration dialogue give them:
// the letters and numbers as written, kept for ZEB.CFG and the dialogue. The cards take them
// resolved once into a CardForm (card_form.h). And the box character set.

#include <string>

namespace card_printer {

struct CardSettings {
  std::string data_path{};  // as parsed, DOS form
  char pause = 'Y';         // "W": wait before each card
  char form_feed = 'N';     // "F": end a card with a form feed instead of blank lines
  char alternate = 'Y';     // "G": frames of replacement characters instead of line drawing
  std::string port = "1";   // "P": printer port character (LPTn)
  float card_length = 32;   // "L": printed lines per card
  char autofeed = 'N';      // "A": blank lines before each card
  float autofeed_count = 0;
  float left_offset = 0;  // "O": blanks in front of every card line

  bool operator==(const CardSettings&) const = default;
};

// The initial replacement characters: comma, comma, apostrophe x3, hyphen, comma, space.
inline constexpr const char* kInitialReplacementCharacters = ",,'''-, ";

// Eight one-character texts (a text may be empty when the replacement characters are short).
struct BoxCharacters {
  std::string top_left, top_right, bottom_left, bottom_right, vertical, horizontal, tee, fill;

  bool operator==(const BoxCharacters&) const = default;
};

}  // namespace card_printer
