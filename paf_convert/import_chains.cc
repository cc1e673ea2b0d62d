// The sixth phase of an import: each person's chain of marriages and each marriage's chain of
// children, as the cards walk them.

#include <algorithm>
#include <set>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"

namespace paf_convert::import {

void link_marriage_chains(ImportState& state) {
  // The card walks a man's chain through the husband's next MRIN and everyone else's through
  // the wife's; in a family whose spouses would both use one field, the spouse whose role
  // matches keeps it.
  auto owns_field = [&](std::size_t person, const FamilyData& f) {
    if (f.husband == person && f.wife == person) return true;
    const bool male = state.persons[person].sex == 'M';
    if (f.husband == person) {
      return male || !f.wife || state.persons[*f.wife].sex == 'M';
    }
    if (f.wife == person) {
      return !male || !f.husband || state.persons[*f.husband].sex != 'M';
    }
    return false;
  };
  std::vector<std::vector<std::size_t>> chains(state.persons.size());
  for (std::size_t p = 0; p < state.persons.size(); ++p) {
    for (std::size_t f : state.persons[p].fams) {
      if (state.families[f].husband != p && state.families[f].wife != p) {
        state.message(state.persons[p], "FAMS " + describe(state.families[f]) +
                                            " names a family that does not name this person");
        state.report().count("spouse links that the family does not confirm");
      }
    }
  }
  std::set<std::pair<std::size_t, std::size_t>> refused;
  auto add = [&](std::size_t p, std::size_t f) {
    auto& chain = chains[p];
    if (std::find(chain.begin(), chain.end(), f) != chain.end()) return;
    if (!owns_field(p, state.families[f])) {
      if (!refused.insert({p, f}).second) return;
      const FamilyData& family = state.families[f];
      const bool one_sex = family.husband && family.wife &&
                           state.persons[*family.husband].sex == state.persons[*family.wife].sex;
      state.message(family, "marriage left out of the chain of " + describe(state.persons[p]) +
                                (one_sex ? ": both spouses are of one sex"
                                         : ": neither spouse is a man, so only the WIFE's "
                                           "chain can hold it"));
      state.report().count(kUnlinkedMarriage);
      return;
    }
    chain.push_back(f);
  };
  // Each person's marriages in FAMS order, then those only the families name.
  for (std::size_t p = 0; p < state.persons.size(); ++p) {
    for (std::size_t f : state.persons[p].fams) {
      if (state.families[f].husband == p || state.families[f].wife == p) add(p, f);
    }
  }
  for (std::size_t f : state.families_in_mrin_order()) {
    if (state.families[f].husband) add(*state.families[f].husband, f);
    if (state.families[f].wife) add(*state.families[f].wife, f);
  }
  for (std::size_t p = 0; p < state.persons.size(); ++p) {
    const auto& chain = chains[p];
    if (chain.empty()) continue;
    const bool male = state.persons[p].sex == 'M';
    paf::IndividualRecord& person = state.result.database.individual_record(state.persons[p].rin);
    paf::write_u16(&person.bytes[paf::individual_offset::kFirstMarriage],
                   state.families[chain[0]].mrin);
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const std::uint16_t next = i + 1 < chain.size() ? state.families[chain[i + 1]].mrin : 0;
      paf::MarriageRecord& m = state.result.database.marriage_record(state.families[chain[i]].mrin);
      paf::write_u16(
          &m.bytes[male ? paf::marriage_offset::kHusbandNext : paf::marriage_offset::kWifeNext],
          next);
    }
  }
}

void link_child_chains(ImportState& state) {
  // The parents' family: the first FAMC, else the first family listing the person.
  std::vector<std::optional<std::size_t>> parents(state.persons.size());
  for (std::size_t p = 0; p < state.persons.size(); ++p) {
    if (!state.persons[p].famc.empty()) parents[p] = state.persons[p].famc.front();
  }
  for (std::size_t f : state.families_in_mrin_order()) {
    for (std::size_t child : state.families[f].children) {
      if (!parents[child]) parents[child] = f;
    }
  }
  for (std::size_t p = 0; p < state.persons.size(); ++p) {
    if (!parents[p]) continue;
    paf::IndividualRecord& person = state.result.database.individual_record(state.persons[p].rin);
    paf::write_u16(&person.bytes[paf::individual_offset::kParentsMarriage],
                   state.families[*parents[p]].mrin);
  }
  // The cards print a child chain backwards, so the chain runs from the last listed child to
  // the first.
  for (std::size_t f = 0; f < state.families.size(); ++f) {
    std::vector<std::uint16_t> chain;
    for (std::size_t child : state.families[f].children) {
      if (parents[child] == f) {
        chain.insert(chain.begin(), state.persons[child].rin);
      } else if (std::find(state.persons[child].famc.begin(), state.persons[child].famc.end(), f) ==
                 state.persons[child].famc.end()) {
        // A further FAMC of the child is reported with the child's links.
        state.message(state.families[f],
                      "child " + describe(state.persons[child]) +
                          " is linked to the children of their parents' family only");
        state.report().count(kSecondFamily);
      }
    }
    paf::MarriageRecord& m = state.result.database.marriage_record(state.families[f].mrin);
    paf::write_u16(&m.bytes[paf::marriage_offset::kFirstChild], chain.empty() ? 0 : chain[0]);
    for (std::size_t i = 0; i < chain.size(); ++i) {
      paf::IndividualRecord& child = state.result.database.individual_record(chain[i]);
      paf::write_u16(&child.bytes[paf::individual_offset::kNextSibling],
                     i + 1 < chain.size() ? chain[i + 1] : 0);
    }
  }
}

}  // namespace paf_convert::import
