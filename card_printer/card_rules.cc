#include "card_printer/card_rules.h"

namespace card_printer {

std::string titled_rule(const BoxCharacters& box, std::initializer_list<RulePiece> pieces) {
  std::string rule;
  for (const RulePiece& piece : pieces) {
    if (piece.title.empty()) {
      for (int i = 0; i < piece.run; ++i) rule += box.horizontal;
    } else {
      rule += piece.title;
    }
  }
  return rule;
}

std::string upper_connector(const BoxCharacters& box) {
  return box.fill + box.horizontal + box.horizontal + box.tee + box.horizontal + box.horizontal +
         box.fill;
}

std::string lower_connector(const BoxCharacters& box) {
  return box.fill + box.fill + box.fill + box.bottom_left + box.horizontal + box.horizontal +
         box.fill;
}

namespace {

// The rule above the children, its titles over the columns of a child line: `lead` line
// characters after "CHILDREN" and `tail` after "BIRTH PLACE".
std::string children_rule(const BoxCharacters& box, int lead, int tail) {
  return titled_rule(box, {{"CHILDREN"},
                           {{}, lead},
                           {"SEX"},
                           {{}, 2},
                           {"RIN"},
                           {{}, 2},
                           {"BIRTH DATE"},
                           {{}, 3},
                           {"BIRTH PLACE"},
                           {{}, tail}});
}

}  // namespace

CardRules make_card_rules(const BoxCharacters& box) {
  CardRules rules;
  rules.spouse = titled_rule(box, {{"SPOUSE"},
                                   {{}, 34},
                                   {"SEX"},
                                   {{}, 2},
                                   {"RIN"},
                                   {{}, 2},
                                   {"MARR DATE"},
                                   {{}, 4},
                                   {"MARR PLACE"},
                                   {{}, 24}});
  rules.individual_children = children_rule(box, 32, 23);
  rules.husband = titled_rule(box, {{{}, 45}, {"HUSBAND"}, {{}, 45}});
  rules.wife = titled_rule(box, {{{}, 46}, {"WIFE"}, {{}, 47}});
  // The titles stand four columns further left than on the individual card: child lines of a
  // marriage card have no marriage number in front.
  rules.marriage_children = children_rule(box, 28, 27);
  rules.upper_connector = upper_connector(box);
  rules.lower_connector = lower_connector(box);
  return rules;
}

}  // namespace card_printer
