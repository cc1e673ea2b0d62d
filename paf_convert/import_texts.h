#pragma once
// Texts as an import reads, compares and stores them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paf_convert/import_state.h"

namespace paf_convert::import {

// Without blanks, tabs and line ends at either end.
std::string trimmed(std::string_view s);
// The words of `s` between any of `separators`; no empty ones.
std::vector<std::string> split_words(std::string_view s, std::string_view separators);
// In lower case (ASCII letters only).
std::string lower(std::string s);
// Words joined by single blanks, commas dropped: how two name texts compare.
std::string name_words(std::string_view s);
// The number 1 to 65535 that `digits` writes (nothing else, at most five digits).
std::optional<std::uint16_t> record_number(std::string_view digits);

// A text as the name file stores it: code page 437, at most 16 characters. A text in another
// script is written in Latin letters first (counted in state.texts_in_latin). A longer text
// is cut (trailing blanks, and for a place trailing commas, dropped after the cut) and
// reported at the line of `where`.
std::string stored_text(ImportState& state, std::string_view utf8, const GedcomNode& where,
                        bool is_place);

}  // namespace paf_convert::import
