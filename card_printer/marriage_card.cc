/*
 * Lays out one marriage as a title, a block for the husband, a block for the wife and a list of
 * children. Names and parents are looked up through the shared context, and the finished texts go
 * to the layout line by line. Printing passes this same layout function to print_as_laid_out, so
 * there is one description of the card to maintain.
 */
#include "card_printer/marriage_card.h"

#include <cstdint>
#include <string>

#include "basic/basic_number.h"
#include "card_printer/card_output.h"
#include "card_printer/person_lines.h"
#include "card_texts/date_text.h"
#include "card_texts/name_text.h"

namespace card_printer {
namespace {

constexpr std::string_view kTitle = "MARRIAGE CARD:  MRIN=";

// The husband or the wife with parents and events.
void lay_out_spouse_block(LayoutContext& context, CardLayout& layout, std::uint16_t rin,
                          const paf::MarriageView* marriage_line) {
  const paf::Database& db = context.db;
  const paf::IndividualView person = db.individual_at(rin);
  // Three separate buffers, because a returned view may point into the buffer it was given.
  // Sharing one could overwrite the person's name with a parent's before the block is laid out.
  char name_scratch[card_texts::kNameTextLength];
  char father_scratch[card_texts::kNameTextLength];
  char mother_scratch[card_texts::kNameTextLength];
  const std::string_view name = rin_name_text(context, rin, name_scratch);
  const paf::MarriageView parents = db.marriage_at(person.parents_marriage());
  lay_out_person_block(context, layout, person, name,
                       parent_text(context, parents.husband(), father_scratch),
                       parent_text(context, parents.wife(), mother_scratch), marriage_line);
}

}  // namespace

void lay_out_marriage_card(LayoutContext& context, CardLayout& layout, float mrin,
                           paf::MarriageView marriage) {
  const paf::Database& db = context.db;
  // The title carries the number as entered, not the record number: for an entered 4 the menu
  // fetches record 5.
  const std::string number = basic::number_text(mrin);
  layout.begin(std::string(kTitle) + number + "     ");

  layout.line({kTitle, number, " "});
  layout.line({context.rules.husband});
  // Only this call passes the marriage, so its date and place appear once on the card; the wife's
  // block gets a null pointer and leaves that line out.
  lay_out_spouse_block(context, layout, marriage.husband(), &marriage);
  layout.blank();
  layout.line({context.rules.wife});
  lay_out_spouse_block(context, layout, marriage.wife(), nullptr);
  layout.blank();
  layout.section_rule(context.rules.marriage_children);
  layout.line({context.rules.marriage_children});

  // The children are listed last one first.
  std::vector<ChildRecord>& children = context.scratch.children;
  // Siblings are linked forwards only, so the chain is collected first and then walked from the
  // back: children 5, 8, 9 are listed as 9, 8, 5. The borrowed vector is emptied by the call.
  read_child_chain(context, marriage, children);
  for (auto c = children.rbegin(); c != children.rend(); ++c) {
    char child_scratch[card_texts::kNameTextLength];
    char date_text[card_texts::kDateTextLength];
    const std::string_view name = rin_name_text(context, c->rin, child_scratch);
    card_texts::write_date_text(c->birth_date, date_text);
    // When the layout refuses room, the rest of the list is dropped, but end() still runs.
    if (!layout.room(RoomTest::kListLine)) break;
    layout.line({name, " ", std::string_view(date_text, sizeof date_text), " ",
                 context.scratch.places.text(db, c->birth_place)});
  }

  layout.end();
}

void print_marriage_card(CardEnvironment& env, float mrin, paf::MarriageView marriage) {
  print_as_laid_out(env, [&](LayoutContext& context, CardLayout& layout) {
    lay_out_marriage_card(context, layout, mrin, marriage);
  });
}

}  // namespace card_printer
