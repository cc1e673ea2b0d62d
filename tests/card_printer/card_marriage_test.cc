/*
 * Checks the printed marriage card down to its bytes. The tests start from the worked example
 * family, often overwrite a few record fields in the builder, make a CardRig from it and print one
 * marriage. The bytes kept by the recording printer are then compared whole, or cut at CR LF and
 * checked by line index. Order matters: the builder must be finished before the rig takes its
 * database from it, and settings and scripted keys must be in place before the card is printed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "card_printer/marriage_card.h"
#include "tests/card_printer/card_test_rig.h"
#include "tests/support/worked_example_family.h"

namespace {

using card_test::blank_lines;
using card_test::CardRig;
using card_test::split_lines;
using paf::DatabaseBuilder;
using paf::Date;
using paf::Person;

constexpr std::uint16_t kMrin = worked_example::kMarriageMrin;

// The number reaches the card as a float for its title, while the same number cut to an integer
// selects the record.
void print_card(CardRig& rig, float mrin) {
  // The form is resolved from the settings at this moment, so a test has to change them before it
  // calls print_card.
  card_printer::CardEnvironment env = rig.env();
  card_printer::print_marriage_card(env, mrin, rig.db.marriage(static_cast<std::uint32_t>(mrin)));
}

// The text after the last CR LF counts as an element even when it is empty, so a full card of 32
// lines gives 33.
std::vector<std::string> printed_lines(const CardRig& rig) { return split_lines(rig.bytes()); }

// A person's columns are the name in 0 to 37, the sex code in 38 and the RIN right-aligned in 39
// to 43, so RIN 100 comes back as two blanks and "100". A line shorter than 39 characters makes
// substr throw.
std::string child_rin(const std::string& line) { return line.substr(39, 5); }

// The worked example with `count` children (RINs 100 on, chain order) in place of Paul and
// Ruth.
DatabaseBuilder with_children(int count) {
  DatabaseBuilder builder = worked_example::family();
  std::vector<std::uint16_t> children;
  for (int i = 0; i < count; ++i) {
    const auto rin = static_cast<std::uint16_t>(100 + i);
    builder.person(rin, Person{"Brown", {"Kid"}, 'M', {Date{1930 + i, 1, 1}, {}}, {}, {}, {}});
    children.push_back(rin);
  }
  // A first child of 0 means the marriage has no children.
  paf::write_u16(&builder.marriage_record(kMrin).bytes[paf::marriage_offset::kFirstChild],
                 children.empty() ? 0 : children.front());
  // Links the children by RIN and ends the chain with 0: for a count of 3, 100 leads to 101, 101
  // to 102 and 102 to 0. The card lists the chain from its end, so 102 is printed first.
  for (std::size_t i = 0; i < children.size(); ++i) {
    paf::write_u16(
        &builder.individual_record(children[i]).bytes[paf::individual_offset::kNextSibling],
        i + 1 < children.size() ? children[i + 1] : 0);
  }
  return builder;
}

// ---- The worked example ----

TEST(MarriageCard, WorkedExampleByteForByte) {
  CardRig rig(worked_example::family());
  print_card(rig, kMrin);
  // The example takes 21 lines, 19 down to the CHILDREN rule and one for each of two children; 11
  // blank lines fill the card to its length of 32.
  EXPECT_EQ(rig.bytes(), worked_example::as_printer_bytes(worked_example::marriage_card_lines()) +
                             blank_lines(11));
}

TEST(MarriageCard, WorkedExampleWithLineDrawingCharacters) {
  CardRig rig(worked_example::family());
  rig.box = card_test::line_drawing_box();
  print_card(rig, kMrin);
  std::vector<std::string> expected = worked_example::marriage_card_lines();
  // These three lines are titled rules, where each hyphen is part of the line.
  for (std::size_t rule : {1u, 10u, 18u}) {
    std::replace(expected[rule].begin(), expected[rule].end(), '-', '\xC4');
  }
  for (std::size_t pair : {2u, 3u, 11u, 12u}) {
    // Only the connector columns 45 to 51 are translated, because the commas in names such as
    // "DOE, John" must stay as they are.
    for (std::size_t column = 45; column < 52; ++column) {
      char& c = expected[pair][column];
      c = c == '-' ? '\xC4' : c == ',' ? '\xC2' : c == '\'' ? '\xC0' : c;
    }
  }
  EXPECT_EQ(rig.bytes(), worked_example::as_printer_bytes(expected) + blank_lines(11));
}

// The form feed takes the place of the 11 filling blank lines.
TEST(MarriageCard, FormFeedEndsTheCard) {
  CardRig rig(worked_example::family());
  rig.settings.form_feed = 'Y';
  print_card(rig, kMrin);
  EXPECT_EQ(rig.bytes(),
            worked_example::as_printer_bytes(worked_example::marriage_card_lines()) + "\f");
}

// Empty lines get no offset, so the expected text indents only lines that have content.
TEST(MarriageCard, LeftOffsetFourOnCardLinesOnly) {
  CardRig rig(worked_example::family());
  rig.settings.left_offset = 4;
  print_card(rig, kMrin);
  std::vector<std::string> expected = worked_example::marriage_card_lines();
  for (std::string& line : expected) {
    if (!line.empty()) line = "    " + line;
  }
  EXPECT_EQ(rig.bytes(), worked_example::as_printer_bytes(expected) + blank_lines(11));
}

// The autofeed lines do not count towards the card length: with 16 of them or none, the same 11
// blank lines follow the card.
TEST(MarriageCard, AutofeedAndPauseComeFirst) {
  for (float count : {16.0f, 0.0f}) {
    CardRig rig(worked_example::family());
    rig.settings.autofeed = 'Y';
    rig.settings.autofeed_count = count;
    rig.settings.pause = 'Y';
    rig.keys.type("anything\r");
    print_card(rig, kMrin);
    EXPECT_EQ(rig.bytes(),
              blank_lines(static_cast<std::size_t>(count)) +
                  worked_example::as_printer_bytes(worked_example::marriage_card_lines()) +
                  blank_lines(11));
    EXPECT_EQ(rig.console.screen().row_text_trimmed(1),
              "press the <ENTER> key to print the card? anything");
  }
}

// The title number and the record are separate arguments, so a fractional selection keeps its
// fraction in the title.
TEST(MarriageCard, TitleShowsTheMrinAsSelected) {
  CardRig rig(worked_example::family());
  card_printer::CardEnvironment env = rig.env();
  card_printer::print_marriage_card(env, 7.5f, rig.db.marriage(kMrin));
  EXPECT_EQ(printed_lines(rig)[0], "MARRIAGE CARD:  MRIN= 7.5 ");
}

// ---- Parents ----

struct ParentCase {
  const char* name;
  std::uint16_t father, mother;  // of the wife
  std::string first_tail, second_tail;
};

class WifeParents : public testing::TestWithParam<ParentCase> {};

// RIN 0 leaves nothing after the connector, while a person without a name (50) or a RIN beyond the
// file (900) prints UNKNOWN.
TEST_P(WifeParents, EmptyForZeroUnknownForNoName) {
  const ParentCase& c = GetParam();
  DatabaseBuilder builder = worked_example::family();
  builder.person(50, Person{"", {}, 'M', {}, {}, {}, {}});
  paf::MarriageRecord& parents = builder.marriage_record(worked_example::kJaneParentsMrin);
  paf::write_u16(&parents.bytes[paf::marriage_offset::kHusband], c.father);
  paf::write_u16(&parents.bytes[paf::marriage_offset::kWife], c.mother);
  CardRig rig(builder);
  print_card(rig, kMrin);
  const std::vector<std::string> lines = printed_lines(rig);
  EXPECT_EQ(lines[11].substr(45), c.first_tail);
  EXPECT_EQ(lines[12].substr(45), c.second_tail);
}

const std::string kJohn = "DOE, John                             M   10 ";
const std::string kAnn = "ROE, Ann                              F   11 ";

INSTANTIATE_TEST_SUITE_P(
    Cases, WifeParents,
    testing::Values(ParentCase{"no_father", 0, 11, " --,-- ", "   '-- " + kAnn},
                    ParentCase{"no_mother", 10, 0, " --,-- " + kJohn, "   '-- "},
                    ParentCase{"unnamed_father", 50, 11, " --,-- UNKNOWN", "   '-- " + kAnn},
                    ParentCase{"mother_past_the_end", 10, 900, " --,-- " + kJohn,
                               "   '-- UNKNOWN"}),
    [](const testing::TestParamInfo<ParentCase>& test) { return std::string(test.param.name); });

// RIN 0 is treated differently here than for a parent: the husband and wife columns are still
// filled, with an empty name and RIN 0, and the marriage date is printed as usual.
TEST(MarriageCard, HusbandAndWifeRinZeroArePrintedFromRecordZero) {
  DatabaseBuilder builder = worked_example::family();
  paf::MarriageRecord& marriage = builder.marriage_record(kMrin);
  paf::write_u16(&marriage.bytes[paf::marriage_offset::kHusband], 0);
  paf::write_u16(&marriage.bytes[paf::marriage_offset::kWife], 0);
  CardRig rig(builder);
  print_card(rig, kMrin);
  const std::vector<std::string> lines = printed_lines(rig);
  // The NUL sex code of an empty record prints as a blank.
  const std::string nobody = "," + std::string(37, ' ') + " " + "    0 ";
  EXPECT_EQ(lines[2], nobody + " --,-- ");
  EXPECT_EQ(lines[3], std::string(45, ' ') + "   '-- ");
  EXPECT_EQ(lines[6].substr(0, 22), "Marr:     01JUN1925   ");
  EXPECT_EQ(lines[11], nobody + " --,-- ");
  EXPECT_EQ(lines.size(), 33u);
}

// ---- Children ----

TEST(MarriageCard, WithoutChildrenTheRuleIsTheLastLine) {
  CardRig rig(with_children(0));
  print_card(rig, kMrin);
  const std::vector<std::string> lines = printed_lines(rig);
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[18].substr(0, 8), "CHILDREN");
  for (std::size_t i = 19; i < 32; ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST(MarriageCard, TwelveChildrenContinueOnASecondCard) {
  CardRig rig(with_children(12));
  // One key is enough, since twelve children overflow the card once.
  rig.keys.type("C");
  print_card(rig, kMrin);
  const std::vector<std::string> lines = printed_lines(rig);
  ASSERT_EQ(lines.size(), 65u);
  // The first card stops at 30 of its 32 lines, which leaves room for 11 children, RIN 111 down to
  // 101.
  for (std::size_t i = 19; i < 30; ++i) {
    EXPECT_EQ(child_rin(lines[i]), "  " + std::to_string(100 + 11 - (i - 19))) << i;
  }
  EXPECT_EQ(lines[30], "");
  EXPECT_EQ(lines[31], "");
  EXPECT_EQ(lines[32], "MARRIAGE CARD:  MRIN= 7       Page: 2 ");
  EXPECT_EQ(lines[33], "");
  EXPECT_EQ(lines[34], lines[18]);
  EXPECT_EQ(child_rin(lines[35]), "  100");
  // The second card has used 4 lines (heading, blank, repeated rule, one child), so 28 blank lines
  // complete it.
  for (std::size_t i = 36; i < 64; ++i) EXPECT_EQ(lines[i], "") << i;
}

// With length 99 the 40 children fit on one card: 19 + 40 = 59 lines, then 40 blank ones.
TEST(MarriageCard, MoreThanThirtyChildrenAreAllPrinted) {
  CardRig rig(with_children(40));
  rig.settings.card_length = 99;
  print_card(rig, kMrin);
  const std::vector<std::string> lines = printed_lines(rig);
  EXPECT_EQ(child_rin(lines[19]), "  139");
  EXPECT_EQ(child_rin(lines[58]), "  100");
  EXPECT_EQ(lines.size(), 100u);
}

// Three children bring the card to 22 lines, past its length of 20, yet no question is asked and
// no blank lines are added. Element 22 is therefore what follows the last line.
TEST(MarriageCard, CardLengthBelowTwentyOneNeverContinues) {
  for (char form_feed : {'N', 'Y'}) {
    CardRig rig(with_children(3));
    rig.settings.card_length = 20;
    rig.settings.form_feed = form_feed;
    print_card(rig, kMrin);  // no keys: an overflow question would throw
    const std::vector<std::string> lines = printed_lines(rig);
    ASSERT_EQ(lines.size(), 23u) << form_feed;
    EXPECT_EQ(lines[22], form_feed == 'Y' ? "\f" : "");
  }
}

TEST(MarriageCard, IgnoreDropsTheRemainingChildren) {
  for (char form_feed : {'N', 'Y'}) {
    CardRig rig(with_children(14));
    rig.settings.form_feed = form_feed;
    rig.keys.type("i");
    print_card(rig, kMrin);
    const std::vector<std::string> lines = printed_lines(rig);
    const std::string end = form_feed == 'Y' ? "\f" : blank_lines(2);
    // The expected bytes reuse the first 30 printed lines, so this checks only that the card's
    // ending, and no further child, comes after them.
    std::string expected;
    for (std::size_t i = 0; i < 30; ++i) expected += lines[i] + "\r\n";
    EXPECT_EQ(rig.bytes(), expected + end) << form_feed;
  }
}

TEST(MarriageCard, ChildChainLoopsEndWhereTheyComeBack) {
  DatabaseBuilder builder = with_children(3);
  // The chain now runs 100, 101, 102 and back to 101. Each child must be printed once, still in
  // reverse order.
  paf::write_u16(&builder.individual_record(102).bytes[paf::individual_offset::kNextSibling], 101);
  CardRig rig(builder);
  print_card(rig, kMrin);
  const std::vector<std::string> lines = printed_lines(rig);
  EXPECT_EQ(child_rin(lines[19]), "  102");
  EXPECT_EQ(child_rin(lines[20]), "  101");
  EXPECT_EQ(child_rin(lines[21]), "  100");
  EXPECT_EQ(lines[22], "");
  EXPECT_EQ(lines.size(), 33u);
}

TEST(MarriageCard, HusbandWhoIsAlsoAChildOfTheMarriage) {
  DatabaseBuilder builder = worked_example::family();
  builder.marriage(8, worked_example::kPeterRin, 0, {}, {worked_example::kPeterRin});
  CardRig rig(builder);
  print_card(rig, 8);
  const std::vector<std::string> lines = printed_lines(rig);
  // His parents are now this marriage: himself and RIN 0's nobody.
  EXPECT_EQ(lines[2].substr(52), lines[2].substr(0, 45));
  EXPECT_EQ(child_rin(lines[19]), "   20");
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines.size(), 33u);
}

// A record beyond the file still gives a complete card of 32 lines with its title and CHILDREN
// rule.
TEST(MarriageCard, MrinPastTheEndOfTheFile) {
  CardRig rig(worked_example::family());
  print_card(rig, 500);
  const std::vector<std::string> lines = printed_lines(rig);
  EXPECT_EQ(lines[0], "MARRIAGE CARD:  MRIN= 500 ");
  EXPECT_EQ(lines[18].substr(0, 8), "CHILDREN");
  EXPECT_EQ(lines.size(), 33u);
}

}  // namespace
