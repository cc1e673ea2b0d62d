#pragma once
// The date text of the cards: a packed date as 12 fixed characters.

#include <cstddef>
#include <string>

#include "paf/records.h"

namespace card_texts {

inline constexpr std::size_t kDateTextLength = 12;

// Writes the 12-character date text of a packed date into out[0..11]: day (2), month (3),
// year (4, left-aligned), qualifier text (3).
void write_date_text(const paf::PackedDate& date, char* out);

// The same text as a string.
std::string date_text(const paf::PackedDate& date);

}  // namespace card_texts
