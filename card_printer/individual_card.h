#pragma once
// The individual card: a person with parents, events, marriages with spouses and the children
// of every marriage, continued on further cards when it fills up.

#include "card_printer/card_environment.h"
#include "card_printer/card_layout.h"
#include "paf/records.h"

namespace card_printer {

// Lays out the individual card of `person`, fetched for the typed or listed `rin`.
void lay_out_individual_card(LayoutContext& context, CardLayout& layout, float rin,
                             paf::IndividualView person);

// Prints the individual card of `person` with its continuation cards, each line as soon as
// it is laid out.
void print_individual_card(CardEnvironment& env, float rin, paf::IndividualView person);

}  // namespace card_printer
