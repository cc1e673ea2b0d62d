// Control bytes in the data (damaged names and places, the NUL sex code of an empty record)
// reach the printer as blanks, one column each: no ESC or form feed from the data changes the
// printer's state, no NUL shifts a line on paper, every width stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "tests/card_printer/card_test_rig.h"

namespace {

using card_test::CardRig;
using paf::DatabaseBuilder;
using paf::Person;

// A husband whose names and places carry `mark` bytes, married to nobody (RIN 0, an empty
// record) with one child.
DatabaseBuilder family(char a, char b) {
  DatabaseBuilder builder;
  Person husband{std::string("Sm") + a + "th", {std::string("Jo") + b + "hn"}, 'M', {}, {}, {}, {}};
  husband.birth.date = paf::Date{1900, 5, 2};
  husband.birth.place = {std::string("Sa") + a + "lem", std::string("Ore") + b + "gon"};
  builder.person(1, husband);
  Person child{"Kid", {std::string("A") + a + "nn"}, 'F', {}, {}, {}, {}};
  child.birth.place = {std::string("P") + b + "ort"};
  builder.person(2, child);
  builder.marriage(1, 1, 0, {{}, {std::string("Ch") + a + "urch"}}, {2});
  return builder;
}

struct Cards {
  std::string individual, marriage;
};

Cards print_cards(const DatabaseBuilder& builder) {
  CardRig rig(builder);
  rig.settings.form_feed = 'Y';
  card_printer::CardEnvironment env = rig.env();
  card_printer::print_individual_card(env, 1, rig.db.individual(1));
  Cards cards;
  cards.individual = rig.bytes();
  rig.printer.clear();
  card_printer::print_marriage_card(env, 1, rig.db.marriage(1));
  cards.marriage = rig.bytes();
  return cards;
}

// The cards of the same data with '#' where the control bytes stand, each '#' then a blank.
std::string blanked(std::string bytes) {
  std::replace(bytes.begin(), bytes.end(), '#', ' ');
  return bytes;
}

bool only_line_ends_and_one_form_feed(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else if (c == '\f' && i + 1 == bytes.size()) {
      // the card's own form feed
    } else if (c < 32 || c == 127) {
      return false;
    }
  }
  return true;
}

TEST(ControlBytes, PrintAsBlanksOnBothCards) {
  const Cards reference = print_cards(family('#', '#'));
  for (auto [a, b] :
       {std::pair{'\x1b', '\x0c'}, std::pair{'\x7f', '\x01'}, std::pair{'\t', '\n'}}) {
    const Cards cards = print_cards(family(a, b));
    EXPECT_EQ(cards.individual, blanked(reference.individual)) << int(a) << " " << int(b);
    EXPECT_EQ(cards.marriage, blanked(reference.marriage)) << int(a) << " " << int(b);
    EXPECT_TRUE(only_line_ends_and_one_form_feed(cards.individual));
    EXPECT_TRUE(only_line_ends_and_one_form_feed(cards.marriage));
  }
  // The empty wife record's NUL sex code stands as a blank in column 39 of her name text.
  const std::string nobody = "," + std::string(37, ' ') + " " + "    0 ";
  EXPECT_NE(reference.individual.find("(1) " + nobody), std::string::npos);
  EXPECT_NE(reference.marriage.find("\r\n" + nobody), std::string::npos);
  EXPECT_NE(reference.individual.find("SM#TH, Jo#hn"), std::string::npos);
  EXPECT_NE(reference.individual.find("Sa#lem,Ore#gon"), std::string::npos);
}

}  // namespace
