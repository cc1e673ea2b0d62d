// The third phase of an import: the links of persons and families turned into spouses,
// children and one parents' family a person.

#include <algorithm>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"

namespace paf_convert::import {
namespace {

// A parents' family a child was born into, as PEDI says: birth, or no PEDI at all.
bool is_birth_link(const ImportState& state, const Link& link) {
  return link.pedigree == 0 || state.pedigrees[link.pedigree] == "birth";
}
std::string pedigree_text(const ImportState& state, const Link& link) {
  return link.pedigree == 0 ? "no PEDI" : "PEDI " + state.pedigrees[link.pedigree];
}

}  // namespace

void resolve_links(ImportState& state) {
  for (PersonData& p : state.persons) {
    std::vector<const Link*> famc;
    for (const Link& link : p.links) {
      if (link.tag == 'S') {
        p.fams.push_back(link.target);
      } else {
        famc.push_back(&link);
      }
    }
    // The birth family comes first: the cards show one parents' family.
    const auto birth = std::find_if(famc.begin(), famc.end(),
                                    [&](const Link* link) { return is_birth_link(state, *link); });
    if (birth != famc.end() && birth != famc.begin()) {
      state.message(**birth, "FAMC " + describe(state.families[(*birth)->target]) + " (" +
                                 pedigree_text(state, **birth) +
                                 ") taken as the parents' family before FAMC " +
                                 describe(state.families[famc.front()->target]) + " (" +
                                 pedigree_text(state, *famc.front()) + ")");
      std::rotate(famc.begin(), birth, birth + 1);
    }
    for (std::size_t i = 0; i < famc.size(); ++i) {
      p.famc.push_back(famc[i]->target);
      if (i > 0) {
        state.message(*famc[i], "FAMC " + describe(state.families[famc[i]->target]) + " (" +
                                    pedigree_text(state, *famc[i]) +
                                    ") not linked: the cards show one parents' family, " +
                                    describe(state.families[famc.front()->target]));
        state.report().count(kOtherParents);
      }
    }
    std::vector<Link>().swap(p.links);
  }
  for (FamilyData& f : state.families) {
    for (const Link& link : f.links) {
      if (link.tag == 'H' || link.tag == 'W') {
        auto& slot = link.tag == 'H' ? f.husband : f.wife;
        if (slot) {
          state.message(link.line,
                        std::string("second ") + link_tag(link.tag) + " of the family left out");
          state.report().count("second husbands or wives of a family");
        } else {
          slot = link.target;
        }
      } else if (std::find(f.children.begin(), f.children.end(), link.target) == f.children.end()) {
        f.children.push_back(link.target);
      }
    }
    std::vector<Link>().swap(f.links);
  }
  // A child that names a family by FAMC without the family listing it joins the family's
  // children after those listed.
  for (std::size_t order : state.persons_in_rin_order()) {
    for (std::size_t f : state.persons[order].famc) {
      auto& kids = state.families[f].children;
      if (std::find(kids.begin(), kids.end(), order) == kids.end()) kids.push_back(order);
    }
  }
}

}  // namespace paf_convert::import
