#pragma once
// The GEDCOM version a file's header names (HEAD.GEDC.VERS): 5.5, 5.5.1, 7.0...

#include <string>
#include <string_view>

namespace paf_convert {

struct GedcomVersion {
  std::string number;  // "5.5.1", "7.0.14"; empty when the header names none
  int major = 0;       // 5, 7; 0 for none

  // GEDCOM 7 (FamilySearch GEDCOM 7.0 and later): UTF-8 only, with no CHAR line.
  bool is_gedcom7() const { return major == 7; }
  // "GEDCOM 7.0", or "" for none.
  std::string display() const { return number.empty() ? "" : "GEDCOM " + number; }
};

// The version a VERS value names: numbers and full stops ("5.5.1"), blanks around them
// ignored. Anything else names none.
GedcomVersion gedcom_version(std::string_view vers_value);

}  // namespace paf_convert
