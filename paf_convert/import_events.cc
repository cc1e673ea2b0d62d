// The date and place of an event, as the fifth phase of an import writes them into a person's
// or a family's record.

#include "paf_convert/gedcom_date.h"
#include "paf_convert/gedcom_place.h"
#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"
#include "paf_convert/import_texts.h"

namespace paf_convert::import {
namespace {

// A DATE's PHRASE (GEDCOM 7) is the phrase GEDCOM 5.5.1 writes inside the value.
void count_date_details(ImportState& state, const GedcomNode& date) {
  for (const GedcomNode& d : date.children) {
    if (d.tag == "PHRASE") {
      state.report().count(date_loss_description(DateLoss::kPhrase));
    } else {
      count_detail(state, d, kEventDetails);
    }
  }
}

}  // namespace

paf::EventEntry read_event(ImportState& state, const GedcomNode& event) {
  paf::EventEntry out;
  out.date.qualifier = paf::Qualifier::kBefore;  // all bytes zero when absent
  bool has_details = false;
  for (const GedcomNode& c : event.children) {
    if (c.tag == "DATE" && !trimmed(c.value).empty()) {
      has_details = true;
      const ConvertedDate date = convert_gedcom_date(c.value);
      for (DateLoss loss : date.losses) state.report().count(date_loss_description(loss));
      if (const std::string said = date_line_message(c.value, date); !said.empty()) {
        state.message(c, said);
      }
      if (date.stored) out.date = date.date;
      if (date.stored && date.impossible) state.report().count(kImpossibleDates);
      count_date_details(state, c);
    } else if (c.tag == "DATE") {
      count_date_details(state, c);  // GEDCOM 7: "2 DATE" with only a PHRASE or a TIME
    } else if (c.tag == "PLAC") {
      if (!trimmed(c.value).empty()) has_details = true;
      ConvertedPlace place = convert_gedcom_place(c.value);
      // Levels holding commas of their own, as an export writes them.
      const GedcomNode* parts = c.child(kLevelPartsTag);
      if (parts) {
        if (auto levels = levels_from_parts(c.value, parts->value)) {
          place = {*levels, false};
        } else {
          parts = nullptr;  // not this place's: counted below with the other details
        }
      }
      // The builder takes the smallest level first.
      const int in_latin = state.texts_in_latin;
      for (int level = 3; level >= 0; --level) {
        const int cut_before = state.report().count_of(kTruncated);
        out.place.push_back(stored_text(state, place.levels[level], c, true));
        // Leading jurisdictions joined into the fourth level ("Kent, England" as an export
        // writes it) are all there unless the joined text had to be cut.
        if (level == 3 && place.leading_joined && state.report().count_of(kTruncated) > cut_before)
          state.report().count(kLongPlaces);
      }
      if (state.texts_in_latin != in_latin) state.report().count(kPlacesInLatin);
      for (const GedcomNode& d : c.children) {
        if (&d != parts) count_detail(state, d, kEventDetails);
      }
    } else {
      count_detail(state, c, kEventDetails);
    }
  }
  // "1 DEAT Y": the person died, but a PAF record holds only a date and a place.
  if (!has_details && event.tag != "MARR") {
    state.message(
        event, event.tag +
                   (trimmed(event.value).empty() ? "" : " " + shown_value(trimmed(event.value))) +
                   ": the event is known, but it has no date or place to store");
    state.report().count(kEventsWithoutDetails);
  }
  return out;
}

}  // namespace paf_convert::import
