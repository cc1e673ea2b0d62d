#pragma once
// The titled rules and connector pieces of both cards, built once for a box character set.

#include <initializer_list>
#include <string>
#include <string_view>

#include "card_printer/card_settings.h"

namespace card_printer {

// A titled rule: titles set into runs of the horizontal line character.
struct RulePiece {
  std::string_view title;  // a title, or empty for a run
  int run = 0;             // horizontal line characters of a run
};
std::string titled_rule(const BoxCharacters& box, std::initializer_list<RulePiece> pieces);

// The seven-character pieces that join a person to the father and the mother.
std::string upper_connector(const BoxCharacters& box);
std::string lower_connector(const BoxCharacters& box);

struct CardRules {
  std::string spouse;               // individual card, above the marriages
  std::string individual_children;  // individual card, above the children
  std::string husband, wife;        // marriage card
  std::string marriage_children;    // marriage card, above the children
  std::string upper_connector, lower_connector;
};
CardRules make_card_rules(const BoxCharacters& box);

}  // namespace card_printer
