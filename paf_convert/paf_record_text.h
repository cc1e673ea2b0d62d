#pragma once
// The texts of a PAF 2 database as a modern program shows them: a name record's text up to its
// first NUL, in UTF-8.

#include <cstdint>
#include <string>

#include "paf/records.h"

namespace paf_convert {

// The text of name record `pointer` (empty for 0), at most `limit` characters, without leading
// or trailing blanks, in UTF-8.
std::string record_text(const paf::Database& db, std::uint16_t pointer, std::size_t limit);

bool is_all_zero(const unsigned char* bytes, std::size_t length);

}  // namespace paf_convert
