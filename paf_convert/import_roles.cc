// The fourth phase of an import: the spouse roles of each family against the spouses' sexes,
// and the sexes a spouse role gives.

#include <tuple>
#include <utility>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"

namespace paf_convert::import {
namespace {

std::string sex_words(char sex) {
  switch (sex) {
    case 'M':
      return "a man";
    case 'F':
      return "a woman";
    case 'X':
      return "of sex X";
    default:
      return "of unknown sex";
  }
}

// Exchanges HUSB and WIFE where SEX says the opposite of them, and moves a lone parent to the
// role the cards need; reported. True when it changed the family.
bool exchange_roles(ImportState& state, FamilyData& f) {
  const char h = f.husband ? state.persons[*f.husband].sex : 'U';
  const char w = f.wife ? state.persons[*f.wife].sex : 'U';
  if (f.husband && f.wife) {
    if (!((w == 'M' && h != 'M') || (h == 'F' && (w == 'U' || w == 'X')))) return false;
    state.message(f, "HUSB " + describe(state.persons[*f.husband]) + " is " + sex_words(h) +
                         " and WIFE " + describe(state.persons[*f.wife]) + " " + sex_words(w) +
                         ": roles taken from SEX");
    state.report().count(kRolesSwapped);
  } else if (f.husband && (h == 'F' || h == 'X')) {
    state.message(f, "the only parent, " + describe(state.persons[*f.husband]) +
                         ", is named HUSB but is " + sex_words(h) + ": taken as the wife");
    state.report().count(kLoneParentMoved);
  } else if (f.wife && w == 'M') {
    state.message(f, "the only parent, " + describe(state.persons[*f.wife]) +
                         ", is named WIFE but is a man: taken as the husband");
    state.report().count(kLoneParentMoved);
  } else {
    return false;
  }
  std::swap(f.husband, f.wife);
  return true;
}

// A spouse of unknown sex takes the sex of the role, unless the other spouse has that sex
// already (the role says nothing then). True when a sex was taken.
bool take_sexes_from_roles(ImportState& state, const FamilyData& f) {
  bool taken = false;
  for (const auto& [slot, sex, other] :
       {std::tuple{f.husband, 'M', f.wife}, std::tuple{f.wife, 'F', f.husband}}) {
    if (slot && state.persons[*slot].sex == 'U' && !(other && state.persons[*other].sex == sex)) {
      state.persons[*slot].sex = sex;
      state.report().count(kSexFromRole);
      taken = true;
    }
  }
  return taken;
}

// The families whose roles SEX cannot settle: two spouses of one sex, or X as HUSB beside a
// spouse who is not a man. The file's roles stay, and the chains leave the marriage out for
// one of them.
void report_unsettled(ImportState& state, const FamilyData& f) {
  if (!f.husband || !f.wife) return;
  const char h = state.persons[*f.husband].sex;
  const char w = state.persons[*f.wife].sex;
  if (h != 'U' && h == w) {
    state.message(f, std::string("both spouses are ") +
                         (h == 'M'   ? "men"
                          : h == 'F' ? "women"
                                     : "of sex X") +
                         ": roles kept as the file gives them");
    state.report().count(kRolesKept);
  } else if (h == 'X' && w != 'M') {
    state.message(f, "HUSB " + describe(state.persons[*f.husband]) + " is of sex X and WIFE " +
                         describe(state.persons[*f.wife]) + " " + sex_words(w) +
                         ": roles kept as the file gives them");
    state.report().count(kRolesKept);
  }
}

}  // namespace

// A card shows a man's spouse from the WIFE field and everyone else's from the HUSB field, so
// a family shows both spouses rightly only with a man as HUSB and someone else as WIFE. Where
// SEX says the opposite of the roles, the roles follow SEX: a man named WIFE beside a spouse
// who is not a man, a woman named HUSB beside a spouse who is not a woman (one of unknown sex
// then takes the other role); a lone parent takes the role the cards need. A spouse of unknown
// sex takes the sex of the role. A sex so taken can settle another family of the same person,
// so the two steps run until nothing changes (an import of the export of an import then finds
// nothing to change). Where SEX cannot settle the roles, they stay as the file gives them.
void settle_roles(ImportState& state) {
  for (bool changed = true; changed;) {
    changed = false;
    for (FamilyData& f : state.families) changed |= exchange_roles(state, f);
    for (const FamilyData& f : state.families) changed |= take_sexes_from_roles(state, f);
  }
  for (const FamilyData& f : state.families) report_unsettled(state, f);
}

}  // namespace paf_convert::import
