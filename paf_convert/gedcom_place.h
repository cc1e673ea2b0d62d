#pragma once
// GEDCOM place values and the four place levels of PAF 2. A GEDCOM place lists its
// jurisdictions smallest first ("Salem, Marion, Oregon, USA"); the levels are filled from the
// largest: the last jurisdiction is level 1, the one before it level 2, and so on, and a fifth
// and further leading jurisdictions are joined into level 4.

#include <array>
#include <string>
#include <string_view>

namespace paf_convert {

struct ConvertedPlace {
  std::array<std::string, 4> levels;  // [0] is level 1; empty = absent
  bool leading_joined = false;        // more than four jurisdictions
};

ConvertedPlace convert_gedcom_place(std::string_view value);

// The GEDCOM place value of four level texts ([0] is level 1, empty = absent): levels 4 to 1
// joined by ", ", an absent level as an empty jurisdiction ("Salem, , , USA"); absent levels at
// the small end are left out. Empty when no level is present.
std::string gedcom_place_value(const std::array<std::string, 4>& levels);

}  // namespace paf_convert
