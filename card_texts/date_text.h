#pragma once
// The date text of the cards: a packed date as 12 fixed characters.

#include <string>

#include "paf/records.h"

namespace card_texts {

// The 12-character date text of a packed date: day (2), month (3), year (4, left-aligned),
// qualifier text (3).
std::string date_text(const paf::PackedDate& date);

}  // namespace card_texts
