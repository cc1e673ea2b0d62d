#pragma once
// The place text of the cards: the four levels of a place field joined into at most 35
// characters.

#include <string>

#include "paf/records.h"

namespace card_texts {

// The place text of a place field: levels 4, 3, 2, 1 joined by commas, cut to 35 characters
// (33 or 34 when the joined place is that short).
std::string place_text(const paf::Database& db, const paf::PlaceField& place);

}  // namespace card_texts
