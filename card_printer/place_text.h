#pragma once
#include <string>

#include "card_printer/paf_records.h"

namespace cards {

// The place text of a place field: levels 4, 3, 2, 1 joined by commas, cut to 35 characters
// (33 or 34 when the joined place is that short).
std::string place_text(const paf::Database& db, const paf::PlaceField& place);

}  // namespace cards
