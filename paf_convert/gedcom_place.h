#pragma once
// GEDCOM place values and the four place levels of PAF 2. A GEDCOM place lists its
// jurisdictions smallest first ("Salem, Marion, Oregon, USA"); the levels are filled from the
// largest: the last jurisdiction is level 1, the one before it level 2, and so on, and a fifth
// and further leading jurisdictions are joined into level 4.

#include <array>
#include <optional>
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

// A level that holds a comma of its own would come back from its value as two jurisdictions.
// For such a place the export writes, under PLAC, the tag kLevelPartsTag with the number of
// comma-separated parts of each level written, the smallest first ("Salem, Marion, Oregon,
// USA" with "Salem, Marion" as one level: "3 _PAF_LEVELS 2 1 1"), and an import groups the
// parts back into their levels. Other programs see the jurisdictions the commas make.
inline constexpr std::string_view kLevelPartsTag = "_PAF_LEVELS";

// The kLevelPartsTag value for `levels` as gedcom_place_value writes them.
std::string level_parts(const std::array<std::string, 4>& levels);

// The levels of a place value grouped by a kLevelPartsTag value; nothing when the counts do
// not add up to the parts of the value.
std::optional<std::array<std::string, 4>> levels_from_parts(std::string_view value,
                                                            std::string_view parts);

}  // namespace paf_convert
