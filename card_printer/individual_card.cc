#include "card_printer/individual_card.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "card_printer/date_text.h"
#include "card_printer/name_text.h"
#include "card_printer/place_text.h"

namespace cards {
namespace {

std::string spouse_rule(const BoxCharacters& box) {
  return titled_rule(box, {{"SPOUSE"},
                           {{}, 34},
                           {"SEX"},
                           {{}, 2},
                           {"RIN"},
                           {{}, 2},
                           {"MARR DATE"},
                           {{}, 4},
                           {"MARR PLACE"},
                           {{}, 24}});
}

std::string children_rule(const BoxCharacters& box) {
  return titled_rule(box, {{"CHILDREN"},
                           {{}, 32},
                           {"SEX"},
                           {{}, 2},
                           {"RIN"},
                           {{}, 2},
                           {"BIRTH DATE"},
                           {{}, 3},
                           {"BIRTH PLACE"},
                           {{}, 23}});
}

// "(k)": the number of the marriage a list line belongs to.
std::string marriage_number_text(std::size_t k) { return "(" + std::to_string(k) + ")"; }

// Marriage number text, name text, date text and place text, a blank between each.
std::string list_line(std::size_t k, const std::string& name, const paf::PackedDate& date,
                      const std::string& place) {
  return marriage_number_text(k) + " " + name + " " + date_text(date) + " " + place;
}

// The person's marriages in chain order. A chain that comes back to a marriage already listed
// ends there.
std::vector<paf::MarriageRecord> marriage_list(const paf::Database& db,
                                               const paf::IndividualRecord& person) {
  std::vector<paf::MarriageRecord> marriages;
  std::unordered_set<std::uint16_t> visited;
  for (std::uint16_t m = person.first_marriage(); m != 0 && visited.insert(m).second;) {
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
  std::unordered_set<std::uint16_t> visited;
  for (std::uint16_t c = marriage.first_child(); c != 0 && visited.insert(c).second;) {
    const paf::IndividualRecord child = db.individual(c);
    lines.push_back(list_line(k, name_text(db, child, c), child.date(paf::Event::kBirth),
                              place_text(db, child.place(paf::Event::kBirth))));
    c = child.next_sibling();
  }
  return lines;
}

}  // namespace

void print_individual_card(CardEnvironment& env, float rin, const paf::IndividualRecord& person) {
  const paf::Database& db = env.db;
  const long length = card_length_lines(env.settings);
  const std::string own_name = name_text(db, person, rin);
  CardState state = begin_card(env, own_name);

  // The parents come from the marriage the person is a child of; a missing mother still shows
  // as UNKNOWN on this card.
  const paf::MarriageRecord parents = db.marriage(person.parents_marriage());
  const std::string father = parent_text(db, parents.husband());
  const std::string mother =
      parents.wife() == 0 ? std::string(kUnknownParent) : parent_text(db, parents.wife());
  send_person_block(env, state, person, own_name, father, mother);

  const std::string spouses_rule = spouse_rule(env.box);
  send_blank_line(env, state);
  send_card_line(env, state, spouses_rule);

  const std::vector<paf::MarriageRecord> marriages = marriage_list(db, person);
  state.section_rule = spouses_rule;
  for (std::size_t i = 0; i < marriages.size(); ++i) {
    const paf::MarriageRecord& marriage = marriages[i];
    const std::uint16_t spouse_rin = person.is_male() ? marriage.wife() : marriage.husband();
    const std::string line = list_line(i + 1, name_text(db, db.individual(spouse_rin), spouse_rin),
                                       marriage.date(), place_text(db, marriage.place()));
    if (!make_room(env, state, state.line_count == length - 2)) break;
    send_card_line(env, state, line);
  }

  state.section_rule.clear();
  if (make_room(env, state, state.line_count >= length - 5)) {
    send_blank_line(env, state);
    send_card_line(env, state, children_rule(env.box));
  }

  state.section_rule = children_rule(env.box);
  for (std::size_t i = 0; i < marriages.size() && !state.dropped(); ++i) {
    const std::vector<std::string> lines = child_lines(db, i + 1, marriages[i]);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      if (!make_room(env, state, state.line_count == length - 2)) break;
      send_card_line(env, state, *line);
    }
  }

  end_card(env, state);
}

}  // namespace cards
