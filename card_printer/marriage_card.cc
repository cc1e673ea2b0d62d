#include "card_printer/marriage_card.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "card_printer/date_text.h"
#include "card_printer/name_text.h"
#include "card_printer/place_text.h"
#include "common/basic_number.h"

namespace cards {
namespace {

constexpr std::string_view kTitle = "MARRIAGE CARD:  MRIN=";

std::string husband_rule(const BoxCharacters& box) {
  return titled_rule(box, {{{}, 45}, {"HUSBAND"}, {{}, 45}});
}

std::string wife_rule(const BoxCharacters& box) {
  return titled_rule(box, {{{}, 46}, {"WIFE"}, {{}, 47}});
}

// The titles stand four columns further left than on the individual card: child lines here
// have no marriage number in front.
std::string children_rule(const BoxCharacters& box) {
  return titled_rule(box, {{"CHILDREN"},
                           {{}, 28},
                           {"SEX"},
                           {{}, 2},
                           {"RIN"},
                           {{}, 2},
                           {"BIRTH DATE"},
                           {{}, 3},
                           {"BIRTH PLACE"},
                           {{}, 27}});
}

// The husband or the wife with parents and events.
void send_spouse_block(CardEnvironment& env, CardState& state, std::uint16_t rin,
                       const paf::MarriageRecord* marriage_line) {
  const paf::Database& db = env.db;
  const paf::IndividualRecord person = db.individual(rin);
  const std::string name = name_text(db, person, rin);
  const paf::MarriageRecord parents = db.marriage(person.parents_marriage());
  send_person_block(env, state, person, name, parent_text(db, parents.husband()),
                    parent_text(db, parents.wife()), marriage_line);
}

// The child lines in chain order. A chain that comes back to a child already listed ends there.
std::vector<std::string> child_lines(const paf::Database& db, const paf::MarriageRecord& marriage) {
  std::vector<std::string> lines;
  std::unordered_set<std::uint16_t> visited;
  for (std::uint16_t c = marriage.first_child(); c != 0 && visited.insert(c).second;) {
    const paf::IndividualRecord child = db.individual(c);
    lines.push_back(name_text(db, child, c) + " " + date_text(child.date(paf::Event::kBirth)) +
                    " " + place_text(db, child.place(paf::Event::kBirth)));
    c = child.next_sibling();
  }
  return lines;
}

}  // namespace

void print_marriage_card(CardEnvironment& env, float mrin, const paf::MarriageRecord& marriage) {
  const long length = card_length_lines(env.settings);
  const std::string number = common::number_text(mrin);
  CardState state = begin_card(env, std::string(kTitle) + number + "     ");

  send_card_line(env, state, std::string(kTitle) + number + " ");
  send_card_line(env, state, husband_rule(env.box));
  send_spouse_block(env, state, marriage.husband(), &marriage);
  send_blank_line(env, state);
  send_card_line(env, state, wife_rule(env.box));
  send_spouse_block(env, state, marriage.wife(), nullptr);
  send_blank_line(env, state);
  state.section_rule = children_rule(env.box);
  send_card_line(env, state, state.section_rule);

  const std::vector<std::string> lines = child_lines(env.db, marriage);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!make_room(env, state, state.line_count == length - 2)) break;
    send_card_line(env, state, *line);
  }

  end_card(env, state);
}

}  // namespace cards
