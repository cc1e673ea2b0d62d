#pragma once
#include <string>

#include "card_printer/paf_records.h"

namespace cards {

// The 12-character date text of a packed date: day (2), month (3), year (4, left-aligned),
// qualifier text (3).
std::string date_text(const paf::PackedDate& date);

}  // namespace cards
