#include <gtest/gtest.h>

#include "card_printer/individual_card.h"
#include "tests/card_printer/card_test_rig.h"
#include "tests/card_printer/worked_example_family.h"

namespace {

using card_test::blank_lines;
using card_test::CardRig;

void print_card(CardRig& rig, std::uint16_t rin) {
  cards::CardEnvironment env = rig.env();
  cards::print_individual_card(env, rin, rig.db.individual(rin));
}

TEST(IndividualCard, WorkedExampleByteForByte) {
  CardRig rig(worked_example::family());
  print_card(rig, worked_example::kJaneRin);
  EXPECT_EQ(rig.bytes(), worked_example::as_printer_bytes(worked_example::individual_card_lines()) +
                             blank_lines(19));
}

}  // namespace
