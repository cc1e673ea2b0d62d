#include "card_printer/marriage_card.h"

#include <cstdint>
#include <string>
#include <vector>

#include "basic/basic_number.h"
#include "card_texts/date_text.h"
#include "card_texts/name_text.h"
#include "card_texts/place_text.h"

namespace card_printer {
namespace {

constexpr std::string_view kTitle = "MARRIAGE CARD:  MRIN=";

// The husband or the wife with parents and events.
void send_spouse_block(CardEnvironment& env, CardState& state, std::uint16_t rin,
                       const paf::MarriageRecord* marriage_line) {
  const paf::Database& db = env.db;
  const paf::IndividualRecord person = db.individual(rin);
  const std::string name = card_texts::name_text(db, person, rin);
  const paf::MarriageRecord parents = db.marriage(person.parents_marriage());
  send_person_block(env, state, person, name, parent_text(db, parents.husband()),
                    parent_text(db, parents.wife()), marriage_line);
}

// The child lines in chain order. A chain that comes back to a child already listed ends there.
std::vector<std::string> child_lines(const paf::Database& db, const paf::MarriageRecord& marriage) {
  std::vector<std::string> lines;
  ChainWalk walk;
  for (std::uint16_t c = marriage.first_child(); c != 0 && walk.first_visit(c);) {
    const paf::IndividualRecord child = db.individual(c);
    std::string line = card_texts::name_text(db, child, c);
    line.reserve(line.size() + 1 + 12 + 1 + 35);
    line += ' ';
    line += card_texts::date_text(child.date(paf::Event::kBirth));
    line += ' ';
    line += card_texts::place_text(db, child.place(paf::Event::kBirth));
    lines.push_back(std::move(line));
    c = child.next_sibling();
  }
  return lines;
}

}  // namespace

void print_marriage_card(CardEnvironment& env, float mrin, const paf::MarriageRecord& marriage) {
  const long length = card_length_lines(env.settings);
  const std::string number = basic::number_text(mrin);
  CardState state = begin_card(env, std::string(kTitle) + number + "     ");

  send_card_line(env, state, std::string(kTitle) + number + " ");
  send_card_line(env, state, card_rules(env.box).husband);
  send_spouse_block(env, state, marriage.husband(), &marriage);
  send_blank_line(env, state);
  send_card_line(env, state, card_rules(env.box).wife);
  send_spouse_block(env, state, marriage.wife(), nullptr);
  send_blank_line(env, state);
  state.section_rule = card_rules(env.box).marriage_children;
  send_card_line(env, state, state.section_rule);

  const std::vector<std::string> lines = child_lines(env.db, marriage);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!make_room(env, state, state.line_count == length - 2)) break;
    send_card_line(env, state, *line);
  }

  end_card(env, state);
}

}  // namespace card_printer
