#pragma once
// The place text of the cards: the four levels of a place field joined into at most 35
// characters.

#include <cstddef>
#include <string>

#include "paf/records.h"

namespace card_texts {

inline constexpr std::size_t kPlaceTextLength = 35;

// Writes the place text of a place field into out (all 35 characters, blanks after the text)
// and returns its length: levels 4, 3, 2, 1 joined by commas, cut to 35 characters (33 or 34 when
// the joined place is that short). Control bytes of the level texts come out as blanks.
std::size_t write_place_text(const paf::Database& db, const paf::PlaceField& place, char* out);

// The same text as a string.
std::string place_text(const paf::Database& db, const paf::PlaceField& place);

}  // namespace card_texts
