/*
 * Builds the lines that describe a person on a card and collects the children of a marriage.
 * lay_out_person_block sends the name with both parents first and then the events in a fixed
 * order, one lay_out_event_line call per event. Name texts are views that may lie in a buffer
 * supplied by the caller, so that buffer must live until the lines are laid out. Place and name
 * texts are requested ahead of use by prefetch calls.
 */
#include "card_printer/person_lines.h"

#include "card_printer/chain_walk.h"
#include "card_texts/date_text.h"
#include "card_texts/name_text.h"

namespace card_printer {

std::string_view rin_name_text(LayoutContext& context, std::uint16_t rin, char* scratch) {
  return context.names.text(context.db, rin, scratch);
}

// RIN 0 gives an empty text without a lookup. A RIN that is set but whose name text counts as
// unknown gives kUnknownParent instead.
std::string_view parent_text(LayoutContext& context, std::uint16_t rin, char* scratch) {
  if (rin == 0) return {};
  const std::string_view text = rin_name_text(context, rin, scratch);
  if (card_texts::is_unknown_name_text(text)) return kUnknownParent;
  return text;
}

void read_child_chain(LayoutContext& context, paf::MarriageView marriage,
                      std::vector<ChildRecord>& children) {
  const paf::Database& db = context.db;
  children.clear();
  ChainWalk walk;
  // The walk ends at RIN 0 or at a child already visited. Without the second test a chain that
  // leads 5, 8, 5 would grow the vector without end; with it the result is 5 and 8.
  for (std::uint16_t c = marriage.first_child(); c != 0 && walk.first_visit(c);) {
    const paf::IndividualView child = db.individual_at(c);
    children.push_back(
        ChildRecord{c, child.date(paf::Event::kBirth), child.place(paf::Event::kBirth)});
    // What the child's line needs is asked for now, while the rest of the chain is walked.
    context.names.prefetch(db, c);
    // Reads the place from the stored record, which the caller uses later for the child's line. A
    // level of 0 is skipped, as there is no text to request.
    for (std::uint16_t level : children.back().birth_place.levels) {
      if (level != 0) db.prefetch_name_text(level);
    }
    c = child.next_sibling();
  }
}

void lay_out_parent_pair(LayoutContext& context, CardLayout& layout, std::string_view name_text,
                         std::string_view father_text, std::string_view mother_text) {
  layout.line({name_text, context.rules.upper_connector, father_text});
  // The mother's line has blanks under the person's name.
  constexpr std::string_view kBlanks = "                                             ";
  // Ties the run of blanks to the longest name text. If that length changes, this fails to compile
  // until the blanks are adjusted.
  static_assert(kBlanks.size() == card_texts::kNameTextLength);
  // One blank per character of the name puts the lower connector in the same column as the upper
  // one: a name text of 20 characters gets 20 blanks.
  std::string_view under = kBlanks.substr(0, std::min(name_text.size(), kBlanks.size()));
  layout.line({under, context.rules.lower_connector, mother_text});
}

void lay_out_event_line(LayoutContext& context, CardLayout& layout, EventLabel label,
                        const paf::PackedDate& date, const paf::PlaceField& place) {
  constexpr std::string_view kGap = "           ";
  std::string_view label_text;
  // The labels are all padded to 10 characters, and the "Place:" text for births is as wide as
  // this plain gap, so dates and places line up down the block. A new label has to keep that
  // width.
  std::string_view gap = kGap;
  switch (label) {
    case EventLabel::kBorn:
      label_text = "Born:     ";
      gap = "   Place:  ";
      break;
    case EventLabel::kRel:
      label_text = "Rel:      ";
      break;
    case EventLabel::kMarr:
      label_text = "Marr:     ";
      break;
    case EventLabel::kDeath:
      label_text = "Death:    ";
      break;
    case EventLabel::kBurial:
      label_text = "Burial:   ";
      break;
  }
  char date_text[card_texts::kDateTextLength];
  card_texts::write_date_text(date, date_text);
  // The length comes from the array, so the date takes a fixed width and no terminating NUL is
  // needed.
  layout.line({label_text, std::string_view(date_text, sizeof date_text), gap,
               context.scratch.places.text(context.db, place)});
}

void lay_out_person_block(LayoutContext& context, CardLayout& layout, paf::IndividualView person,
                          std::string_view name_text, std::string_view father_text,
                          std::string_view mother_text, const paf::MarriageView* marriage) {
  using paf::Event;
  // The level texts of the event places are asked for before the lines are made.
  for (Event event : {Event::kBirth, Event::kRel, Event::kDeath, Event::kBurial}) {
    // Runs over all four events before the first line is laid out, so the requests are made well
    // ahead of the place lookups in lay_out_event_line.
    for (std::uint16_t level : person.place(event).levels) {
      if (level != 0) context.db.prefetch_name_text(level);
    }
  }
  lay_out_parent_pair(context, layout, name_text, father_text, mother_text);
  lay_out_event_line(context, layout, EventLabel::kBorn, person.date(Event::kBirth),
                     person.place(Event::kBirth));
  lay_out_event_line(context, layout, EventLabel::kRel, person.date(Event::kRel),
                     person.place(Event::kRel));
  // The marriage line belongs between Rel and Death. A null pointer leaves it out with no empty
  // line in its place.
  if (marriage != nullptr) {
    lay_out_event_line(context, layout, EventLabel::kMarr, marriage->date(), marriage->place());
  }
  lay_out_event_line(context, layout, EventLabel::kDeath, person.date(Event::kDeath),
                     person.place(Event::kDeath));
  lay_out_event_line(context, layout, EventLabel::kBurial, person.date(Event::kBurial),
                     person.place(Event::kBurial));
}

}  // namespace card_printer
