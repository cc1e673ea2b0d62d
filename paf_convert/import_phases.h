#pragma once
// The phases of a GEDCOM import, in the order import_gedcom() runs them on one ImportState:
//  1. collect_records: the INDI and FAM records, their identifiers, sexes and links, and the
//     counts of the records PAF has no place for; the reader's problems and a missing trailer.
//  2. number_records: RINs and MRINs from the RIN tags, the identifiers or the file order.
//  3. resolve_links: FAMS/FAMC and HUSB/WIFE/CHIL into spouses, children and one parents'
//     family a person.
//  4. settle_roles: HUSB and WIFE set by SEX where the two disagree, and the sexes the roles
//     give spouses of unknown sex.
//  5. write_persons, write_families: the individual and marriage records, with their names,
//     events and places (read_event), into the database being built.
//  6. link_marriage_chains, link_child_chains: each person's chain of marriages and each
//     marriage's chain of children.

#include "paf/database_builder.h"
#include "paf_convert/import_state.h"

namespace paf_convert::import {

void collect_records(ImportState& state);
void number_records(ImportState& state);
void resolve_links(ImportState& state);
void settle_roles(ImportState& state);
void write_persons(ImportState& state);
void write_families(ImportState& state);
void link_marriage_chains(ImportState& state);
void link_child_chains(ImportState& state);

// The date and place of an event (BIRT, MARR...), with what they lose reported.
paf::EventEntry read_event(ImportState& state, const GedcomNode& event);

}  // namespace paf_convert::import
