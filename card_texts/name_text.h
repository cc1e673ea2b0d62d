#pragma once
// The name text of the cards: a person's joined name, sex code and RIN in 45 fixed characters.

#include <cstddef>
#include <string>
#include <string_view>

#include "paf/records.h"

namespace card_texts {

inline constexpr std::size_t kNameTextLength = 45;

// Writes the 45-character name text of an individual into out[0..44]: joined name in columns
// 1-37, a blank, the sex code in 39, the RIN right-aligned in 40-44, and column 45. `rin` is
// the number shown (the cards pass the number by which they fetched the record). Control
// bytes of the names and of the sex code come out as blanks.
void write_name_text(const paf::Database& db, paf::IndividualView person, float rin, char* out);

// The same text as a string.
std::string name_text(const paf::Database& db, paf::IndividualView person, float rin);

// True for a name text of a person with no surname and no given names: "," and five blanks.
bool is_unknown_name_text(std::string_view name_text);

}  // namespace card_texts
