#pragma once
// The marriage card: husband and wife, each with parents and events, the marriage and its
// children, continued on further cards when it fills up.

#include "card_printer/card_output.h"

namespace card_printer {

// Prints the marriage card of `marriage`, fetched for the typed or listed `mrin`, with its
// continuation cards.
void print_marriage_card(CardEnvironment& env, float mrin, const paf::MarriageRecord& marriage);

}  // namespace card_printer
