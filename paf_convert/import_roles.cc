// The fourth phase of an import: the spouse roles of each family against the spouses' sexes.

#include <utility>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"

namespace paf_convert::import {

// HUSB is the male partner and WIFE the female one. Where both sexes are known and say the
// opposite of the roles, the roles follow SEX; a lone parent takes the role of their sex.
// Where SEX cannot settle it (one sex, or an unknown sex beside a contradicting one), the
// file's roles stay.
void settle_roles(ImportState& state) {
  for (FamilyData& f : state.families) {
    const char h = f.husband ? state.persons[*f.husband].sex : 'U';
    const char w = f.wife ? state.persons[*f.wife].sex : 'U';
    if (f.husband && f.wife) {
      if (h == 'F' && w == 'M') {
        state.message(f, "HUSB " + describe(state.persons[*f.husband]) + " is a woman and WIFE " +
                             describe(state.persons[*f.wife]) + " a man: roles taken from SEX");
        std::swap(f.husband, f.wife);
        state.report().count(kRolesSwapped);
      } else if (h != 'U' && h == w) {
        state.message(f, std::string("both spouses are ") + (h == 'M' ? "men" : "women") +
                             ": roles kept as the file gives them");
        state.report().count(kRolesKept);
      } else if (h == 'F' || w == 'M') {
        state.message(f, "the " + std::string(h == 'F' ? "HUSB is a woman" : "WIFE is a man") +
                             " and the other spouse's sex is unknown: roles kept as the file gives "
                             "them");
        state.report().count(kRolesKept);
      }
    } else if (f.husband && h == 'F') {
      state.message(f, "the only parent, " + describe(state.persons[*f.husband]) +
                           ", is named HUSB but is a woman: taken as the wife");
      std::swap(f.husband, f.wife);
      state.report().count(kLoneParentMoved);
    } else if (f.wife && w == 'M') {
      state.message(f, "the only parent, " + describe(state.persons[*f.wife]) +
                           ", is named WIFE but is a man: taken as the husband");
      std::swap(f.husband, f.wife);
      state.report().count(kLoneParentMoved);
    }
  }
}

}  // namespace paf_convert::import
