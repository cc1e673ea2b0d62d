#pragma once
// The marriage card: husband and wife, each with parents and events, the marriage and its
// children, continued on further cards when it fills up.

#include "card_printer/card_environment.h"
#include "card_printer/card_layout.h"
#include "paf/records.h"

namespace card_printer {

// Lays out the marriage card of `marriage`, fetched for the typed or listed `mrin`.
void lay_out_marriage_card(LayoutContext& context, CardLayout& layout, float mrin,
                           paf::MarriageView marriage);

// Prints the marriage card of `marriage` with its continuation cards, each line as soon as it
// is laid out.
void print_marriage_card(CardEnvironment& env, float mrin, paf::MarriageView marriage);

}  // namespace card_printer
