#include "card_printer/individual_card.h"

#include <cstdint>
#include <string>
#include <vector>

#include "card_texts/date_text.h"
#include "card_texts/name_text.h"
#include "card_texts/place_text.h"

namespace card_printer {
namespace {

// "(k)": the number of the marriage a list line belongs to.
std::string marriage_number_text(std::size_t k) { return "(" + std::to_string(k) + ")"; }

// Marriage number text, name text, date text and place text, a blank between each.
std::string list_line(std::size_t k, const std::string& name, const paf::PackedDate& date,
                      const std::string& place) {
  std::string line = marriage_number_text(k);
  line.reserve(line.size() + 1 + name.size() + 1 + 12 + 1 + place.size());
  line += ' ';
  line += name;
  line += ' ';
  line += card_texts::date_text(date);
  line += ' ';
  line += place;
  return line;
}

// The person's marriages in chain order. A chain that comes back to a marriage already listed
// ends there.
std::vector<paf::MarriageRecord> marriage_list(const paf::Database& db,
                                               const paf::IndividualRecord& person) {
  std::vector<paf::MarriageRecord> marriages;
  ChainWalk walk;
  for (std::uint16_t m = person.first_marriage(); m != 0 && walk.first_visit(m);) {
    marriages.push_back(db.marriage(m));
    const paf::MarriageRecord& marriage = marriages.back();
    m = person.is_male() ? marriage.husband_next() : marriage.wife_next();
  }
  return marriages;
}

// The child lines of marriage k in chain order. A chain that comes back to a child already
// listed ends there.
std::vector<std::string> child_lines(const paf::Database& db, std::size_t k,
                                     const paf::MarriageRecord& marriage) {
  std::vector<std::string> lines;
  ChainWalk walk;
  for (std::uint16_t c = marriage.first_child(); c != 0 && walk.first_visit(c);) {
    const paf::IndividualRecord child = db.individual(c);
    lines.push_back(list_line(k, card_texts::name_text(db, child, c),
                              child.date(paf::Event::kBirth),
                              card_texts::place_text(db, child.place(paf::Event::kBirth))));
    c = child.next_sibling();
  }
  return lines;
}

}  // namespace

void print_individual_card(CardEnvironment& env, float rin, const paf::IndividualRecord& person) {
  const paf::Database& db = env.db;
  const long length = card_length_lines(env.settings);
  const std::string own_name = card_texts::name_text(db, person, rin);
  CardState state = begin_card(env, own_name);

  // The parents come from the marriage the person is a child of; a missing mother still shows
  // as UNKNOWN on this card.
  const paf::MarriageRecord parents = db.marriage(person.parents_marriage());
  const std::string father = parent_text(db, parents.husband());
  const std::string mother =
      parents.wife() == 0 ? std::string(kUnknownParent) : parent_text(db, parents.wife());
  send_person_block(env, state, person, own_name, father, mother);

  const CardRules& rules = card_rules(env.box);
  send_blank_line(env, state);
  send_card_line(env, state, rules.spouse);

  const std::vector<paf::MarriageRecord> marriages = marriage_list(db, person);
  state.section_rule = rules.spouse;
  for (std::size_t i = 0; i < marriages.size(); ++i) {
    const paf::MarriageRecord& marriage = marriages[i];
    const std::uint16_t spouse_rin = person.is_male() ? marriage.wife() : marriage.husband();
    const std::string line =
        list_line(i + 1, card_texts::name_text(db, db.individual(spouse_rin), spouse_rin),
                  marriage.date(), card_texts::place_text(db, marriage.place()));
    if (!make_room(env, state, state.line_count == length - 2)) break;
    send_card_line(env, state, line);
  }

  state.section_rule.clear();
  if (make_room(env, state, state.line_count >= length - 5)) {
    send_blank_line(env, state);
    send_card_line(env, state, rules.individual_children);
  }

  state.section_rule = rules.individual_children;
  for (std::size_t i = 0; i < marriages.size() && !state.dropped(); ++i) {
    const std::vector<std::string> lines = child_lines(db, i + 1, marriages[i]);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      if (!make_room(env, state, state.line_count == length - 2)) break;
      send_card_line(env, state, *line);
    }
  }

  end_card(env, state);
}

}  // namespace card_printer
