// The fifth phase of an import, for the families: each FAM record as a marriage record with
// its spouses, date and place.

#include <algorithm>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"

namespace paf_convert::import {

void write_families(ImportState& state) {
  for (std::size_t index : state.families_in_mrin_order()) {
    FamilyData& f = state.families[index];
    const GedcomNode node = state.file.record(f.record);
    paf::MarriageRecord& record = state.result.database.marriage_record(f.mrin);
    using namespace paf::marriage_offset;
    paf::write_u16(&record.bytes[kHusband], f.husband ? state.persons[*f.husband].rin : 0);
    paf::write_u16(&record.bytes[kWife], f.wife ? state.persons[*f.wife].rin : 0);
    bool have_marriage = false;
    for (const GedcomNode& c : node.children) {
      if (c.tag == "MARR") {
        if (have_marriage) {
          state.report().count(kRepeatedEvents);
          continue;
        }
        have_marriage = true;
        const paf::EventEntry marr = read_event(state, c);
        const paf::PackedDate packed = paf::pack_date(marr.date);
        std::copy(packed.begin(), packed.end(), record.bytes.begin() + kDate);
        // Texts may grow the name file but never move the marriage records.
        state.store_place(&record.bytes[kPlace], marr.place);
      } else if (c.tag == "HUSB" || c.tag == "WIFE" || c.tag == "CHIL" || c.tag == "RIN") {
      } else {
        count_detail(state, c, kOtherEvents);
      }
    }
  }
}

}  // namespace paf_convert::import
