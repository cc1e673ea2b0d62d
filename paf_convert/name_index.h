#pragma once
// A plain-text index of a PAF 2 database, to find the numbers to type at the card printer's
// menu: every individual (RIN, name text as the cards show it, birth date text) and every
// marriage (MRIN, husband, wife, marriage date text).

#include <optional>
#include <string>

#include "paf/family_line.h"
#include "paf/records.h"

namespace paf_convert {

enum class IndexOrder {
  kName,    // individuals by surname and given names, marriages by the husband's name
  kNumber,  // RIN and MRIN order
};

// The index in UTF-8, one line per record; with `line`, only the individuals and marriages the
// family line keeps.
std::string name_index(const paf::Database& db, IndexOrder order,
                       const std::optional<paf::FamilyLine>& line = std::nullopt);

}  // namespace paf_convert
