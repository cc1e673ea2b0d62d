#pragma once
// The individual card: a person with parents, events, marriages with spouses and the children
// of every marriage, continued on further cards when it fills up.

#include "card_printer/card_output.h"

namespace card_printer {

// Prints the individual card of `person`, fetched for the typed or listed `rin`, with its
// continuation cards.
void print_individual_card(CardEnvironment& env, float rin, const paf::IndividualRecord& person);

}  // namespace card_printer
