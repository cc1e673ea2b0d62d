#pragma once
// The invented family of the two worked card examples: Jane Mary Doe (RIN 12), daughter of
// John Doe (RIN 10) and Ann Roe (RIN 11), married (MRIN 7) to Peter Brown (RIN 20), son of
// George Brown (RIN 30) and no recorded mother, with the children Paul (RIN 21) and Ruth
// (RIN 22). Shared by the card tests and the end-to-end tests.

#include <cstdint>
#include <string>
#include <vector>

#include "paf/database_builder.h"

namespace worked_example {

inline constexpr std::uint16_t kJaneRin = 12;
inline constexpr std::uint16_t kJohnRin = 10;
inline constexpr std::uint16_t kAnnRin = 11;
inline constexpr std::uint16_t kPeterRin = 20;
inline constexpr std::uint16_t kPaulRin = 21;
inline constexpr std::uint16_t kRuthRin = 22;
inline constexpr std::uint16_t kGeorgeRin = 30;
inline constexpr std::uint16_t kJaneParentsMrin = 5;
inline constexpr std::uint16_t kPeterParentsMrin = 6;
inline constexpr std::uint16_t kMarriageMrin = 7;

// A builder holding the family, so that a test can add to it or damage it before use.
paf::DatabaseBuilder family();

// The family with a second marriage of Peter and Jane (MRIN 8) and its twelve daughters
// (RIN 40 to 51): more child lines than the marriage card of MRIN 8 has room for.
inline constexpr std::uint16_t kManyChildrenMrin = 8;
paf::DatabaseBuilder family_with_many_children();

// The family with people of no family (surname EXTRA) at RIN `first` to `last`: a database
// of many cards.
paf::DatabaseBuilder family_with_extra_people(std::uint16_t first, std::uint16_t last);

// The printed lines (without their CR LF, trailing blanks kept) of the individual card of
// RIN 12 and of the marriage card of MRIN 7, with left offset 0 and the initial replacement
// characters, up to the last line of content (the filling blank lines are not included).
std::vector<std::string> individual_card_lines();
std::vector<std::string> marriage_card_lines();

// The printer bytes of such lines: each line, CR LF.
std::string as_printer_bytes(const std::vector<std::string>& lines);

}  // namespace worked_example
