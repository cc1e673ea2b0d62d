#include "card_printer/individual_card.h"

#include <cstdint>
#include <string_view>

#include "card_printer/card_output.h"
#include "card_printer/chain_walk.h"
#include "card_printer/person_lines.h"
#include "card_texts/date_text.h"
#include "card_texts/name_text.h"

namespace card_printer {
namespace {

// "(k)": the number of the marriage a list line belongs to.
std::string_view marriage_number_text(std::size_t k, char (&buffer)[24]) {
  char* end = buffer + sizeof buffer;
  char* p = end;
  *--p = ')';
  do {
    *--p = static_cast<char>('0' + k % 10);
    k /= 10;
  } while (k != 0);
  *--p = '(';
  return std::string_view(p, static_cast<std::size_t>(end - p));
}

// Marriage number text, name text, date text and place text, a blank between each.
void lay_out_list_line(LayoutContext& context, CardLayout& layout, std::size_t k,
                       std::string_view name, const paf::PackedDate& date,
                       const paf::PlaceField& place) {
  char number[24];
  char date_text[card_texts::kDateTextLength];
  card_texts::write_date_text(date, date_text);
  layout.line({marriage_number_text(k, number), " ", name, " ",
               std::string_view(date_text, sizeof date_text), " ",
               context.scratch.places.text(context.db, place)});
}

// Calls `visit(k, marriage)` for the person's marriages in chain order, k from 1. A chain
// that comes back to a marriage already met ends there. `visit` returns false to stop.
template <typename Visit>
void for_each_marriage(const paf::Database& db, paf::IndividualView person, Visit visit) {
  ChainWalk walk;
  std::size_t k = 0;
  for (std::uint16_t m = person.first_marriage(); m != 0 && walk.first_visit(m);) {
    const paf::MarriageView marriage = db.marriage_at(m);
    if (!visit(++k, marriage)) return;
    m = person.is_male() ? marriage.husband_next() : marriage.wife_next();
  }
}

}  // namespace

void lay_out_individual_card(LayoutContext& context, CardLayout& layout, float rin,
                             paf::IndividualView person) {
  const paf::Database& db = context.db;
  db.prefetch_marriage(person.parents_marriage());
  db.prefetch_marriage(person.first_marriage());
  char own_name[card_texts::kNameTextLength];
  card_texts::write_name_text(db, person, rin, own_name);
  const std::string_view own(own_name, sizeof own_name);
  layout.begin(own);

  // The parents come from the marriage the person is a child of; a missing mother still shows
  // as UNKNOWN on this card.
  const paf::MarriageView parents = db.marriage_at(person.parents_marriage());
  char father_scratch[card_texts::kNameTextLength];
  char mother_scratch[card_texts::kNameTextLength];
  const std::string_view father = parent_text(context, parents.husband(), father_scratch);
  const std::string_view mother =
      parents.wife() == 0 ? kUnknownParent : parent_text(context, parents.wife(), mother_scratch);
  lay_out_person_block(context, layout, person, own, father, mother);

  const CardRules& rules = context.rules;
  layout.blank();
  layout.line({rules.spouse});

  layout.section_rule(rules.spouse);
  for_each_marriage(db, person, [&](std::size_t k, paf::MarriageView marriage) {
    const std::uint16_t spouse_rin = person.is_male() ? marriage.wife() : marriage.husband();
    char spouse_scratch[card_texts::kNameTextLength];
    const std::string_view spouse = rin_name_text(context, spouse_rin, spouse_scratch);
    if (!layout.room(RoomTest::kListLine)) return false;
    lay_out_list_line(context, layout, k, spouse, marriage.date(), marriage.place());
    return true;
  });

  layout.section_rule({});
  if (layout.room(RoomTest::kChildrenSection)) {
    layout.blank();
    layout.line({rules.individual_children});
  }

  layout.section_rule(rules.individual_children);
  std::vector<ChildRecord>& children = context.scratch.children;
  for_each_marriage(db, person, [&](std::size_t k, paf::MarriageView marriage) {
    if (layout.stopped()) return false;
    // The children of each marriage are listed last one first.
    read_child_chain(context, marriage, children);
    for (auto c = children.rbegin(); c != children.rend(); ++c) {
      char child_scratch[card_texts::kNameTextLength];
      const std::string_view name = rin_name_text(context, c->rin, child_scratch);
      if (!layout.room(RoomTest::kListLine)) break;
      lay_out_list_line(context, layout, k, name, c->birth_date, c->birth_place);
    }
    return true;
  });

  layout.end();
}

void print_individual_card(CardEnvironment& env, float rin, paf::IndividualView person) {
  print_as_laid_out(env, [&](LayoutContext& context, CardLayout& layout) {
    lay_out_individual_card(context, layout, rin, person);
  });
}

}  // namespace card_printer
