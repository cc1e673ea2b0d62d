/*
 * Checks the individual card as it reaches the printer: its layout, its continuation cards, the
 * answers that cut it short, and how it copes with damaged links. Each test builds a small family
 * database, puts it in a CardRig, sets any settings and types any keys, and only then prints,
 * since a question that finds no key throws. The rig collects the printer bytes, which are
 * compared whole or split at CR LF and checked by line index and column. Those positions are
 * counted from zero, so one more line near the top of the card moves many expectations below it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "card_printer/individual_card.h"
#include "tests/card_printer/card_test_rig.h"
#include "tests/support/worked_example_family.h"

namespace {

using card_test::blank_lines;
using card_test::CardRig;
using card_test::split_lines;
using paf::DatabaseBuilder;
using paf::Date;
using paf::Person;

// The RIN goes in twice: as the float the card shows and, cut to a whole number, as the key of the
// record to load. The cast needs a value from zero up, because converting a negative float to an
// unsigned type is undefined.
void print_card(CardRig& rig, float rin) {
  card_printer::CardEnvironment env = rig.env();
  card_printer::print_individual_card(env, rin, rig.db.individual(static_cast<std::uint32_t>(rin)));
}

// Bytes that end in CR LF leave an empty string as the last element, so a full card of 32 lines
// splits into 33 entries. The size checks below count that extra entry.
std::vector<std::string> printed_lines(const CardRig& rig) { return split_lines(rig.bytes()); }

// The surname is stored as "Test" and printed as "TEST", which the expected texts rely on. A birth
// year of 0 leaves the date empty; with a year given, month and day stay 0.
Person someone(const std::string& given, char sex, int birth_year = 0) {
  Person person{"Test", {given}, sex, {}, {}, {}, {}};
  person.birth.date = Date{birth_year, 0, 0};
  return person;
}

// The marriage number text at the front of a list line, "(k)".
std::string marriage_number(const std::string& line) { return line.substr(0, line.find(' ')); }
// The RIN of a list line with a one-digit marriage number.
std::string list_rin(const std::string& line) { return line.substr(43, 5); }

// The worked example, the replacement characters swapped for line drawing where the rules and
// the connectors stand.
std::vector<std::string> worked_example_with_line_drawing() {
  // Start from the plain-character lines so that both worked-example tests share one source for
  // the text.
  std::vector<std::string> lines = worked_example::individual_card_lines();
  for (std::size_t rule : {7u, 10u})
    std::replace(lines[rule].begin(), lines[rule].end(), '-', '\xC4');
  // Only columns 45 to 51, the seven characters of " --,-- " and "   '-- ", are swapped. The names
  // on both sides hold commas of their own, as in "TEST, Dad", which must stay as they are.
  for (std::size_t pair : {0u, 1u}) {
    for (std::size_t column = 45; column < 52; ++column) {
      char& c = lines[pair][column];
      c = c == '-' ? '\xC4' : c == ',' ? '\xC2' : c == '\'' ? '\xC0' : c;
    }
  }
  return lines;
}

// ---- The worked example ----

TEST(IndividualCard, WorkedExampleByteForByte) {
  // The worked example fills 13 lines, and 19 blank ones bring the card to its length of 32.
  CardRig rig(worked_example::family());
  print_card(rig, worked_example::kJaneRin);
  EXPECT_EQ(rig.bytes(), worked_example::as_printer_bytes(worked_example::individual_card_lines()) +
                             blank_lines(19));
}

TEST(IndividualCard, WorkedExampleWithLineDrawingCharacters) {
  CardRig rig(worked_example::family());
  rig.box = card_test::line_drawing_box();
  print_card(rig, worked_example::kJaneRin);
  EXPECT_EQ(rig.bytes(),
            worked_example::as_printer_bytes(worked_example_with_line_drawing()) + blank_lines(19));
}

TEST(IndividualCard, FormFeedEndsTheCard) {
  CardRig rig(worked_example::family());
  // With form feed on, a single form feed takes the place of the 19 filling blank lines.
  rig.settings.form_feed = 'Y';
  print_card(rig, worked_example::kJaneRin);
  EXPECT_EQ(rig.bytes(),
            worked_example::as_printer_bytes(worked_example::individual_card_lines()) + "\f");
}

TEST(IndividualCard, AutofeedPauseAndLeftOffset) {
  CardRig rig(worked_example::family());
  rig.settings.pause = 'Y';
  rig.settings.autofeed = 'Y';
  // The 16 lines come before the card and do not count towards its length: the filling after the
  // text is still 19 lines.
  rig.settings.autofeed_count = 16;
  rig.settings.left_offset = 3;
  // Answers the pause question. The check at the end that no key remains proves the question was
  // asked and read exactly this key.
  rig.keys.type("\r");
  print_card(rig, worked_example::kJaneRin);

  std::vector<std::string> expected = worked_example::individual_card_lines();
  for (std::string& line : expected) {
    // The left offset is put only before lines with text; a blank line stays a bare CR LF.
    if (!line.empty()) line = "   " + line;
  }
  EXPECT_EQ(rig.bytes(),
            blank_lines(16) + worked_example::as_printer_bytes(expected) + blank_lines(19));
  EXPECT_EQ(rig.console.screen().row_text_trimmed(1), "press the <ENTER> key to print the card?");
  EXPECT_EQ(rig.keys.remaining(), 0u);
}

TEST(IndividualCard, LinesGoToThePrinterInFewWrites) {
  CardRig rig(worked_example::family());
  print_card(rig, worked_example::kJaneRin);
  // 13 lines, the filling blank lines at most one write each; lines laid out together go out
  // together.
  EXPECT_LE(rig.printer.writes(), 13 + 19);
  // The lower bound keeps the test from passing when the printer counted no writes at all.
  EXPECT_GE(rig.printer.writes(), 1);
}

TEST(IndividualCard, ShowsTheRinAsSelected) {
  CardRig rig(worked_example::family());
  print_card(rig, 12.0f);
  // The RIN stands right-aligned in five columns, after 38 columns of name and one of sex code.
  EXPECT_EQ(printed_lines(rig)[0].substr(39, 5), "   12");
}

// ---- Parents ----

struct ParentCase {
  const char* name;
  bool father;  // the parents' marriage has a husband
  bool mother;  // and a wife
  // The father's record exists but holds no name; this differs from `father` being false, where
  // the marriage has RIN 0 as husband.
  bool father_unnamed;
  // Column 46 counts from one, so these tails are compared from index 45, where the connector
  // starts.
  std::string first_line_tail;   // from column 46
  std::string second_line_tail;  // from column 46
};

class Parents : public testing::TestWithParam<ParentCase> {};

TEST_P(Parents, FatherAndMotherTexts) {
  const ParentCase& c = GetParam();
  DatabaseBuilder builder;
  builder.person(1, someone("Child", 'M'));
  builder.person(2, c.father_unnamed ? Person{"", {}, 'M', {}, {}, {}, {}} : someone("Dad", 'M'));
  builder.person(3, someone("Mum", 'F'));
  // A RIN of 0 stands for a missing partner. The person records 2 and 3 are built in every case,
  // so only the marriage link decides whether a parent is there.
  builder.marriage(4, c.father ? 2 : 0, c.mother ? 3 : 0, {}, {1});
  CardRig rig(builder);
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  EXPECT_EQ(lines[0].substr(45), c.first_line_tail);
  EXPECT_EQ(lines[1], std::string(45, ' ') + c.second_line_tail);
}

// The name text is padded to 38 columns, then come the sex code, the RIN in five columns and a
// blank, 45 characters together.
const std::string kDad = "TEST, Dad                             M    2 ";
const std::string kMum = "TEST, Mum                             F    3 ";

// The two parents are not treated alike: a missing father leaves the space after the connector
// empty, while a missing mother prints UNKNOWN. A father who is linked but has no name does print
// UNKNOWN.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parents,
    testing::Values(ParentCase{"both", true, true, false, " --,-- " + kDad, "   '-- " + kMum},
                    ParentCase{"no_father", false, true, false, " --,-- ", "   '-- " + kMum},
                    ParentCase{"no_mother", true, false, false, " --,-- " + kDad, "   '-- UNKNOWN"},
                    ParentCase{"neither", false, false, false, " --,-- ", "   '-- UNKNOWN"},
                    ParentCase{"unnamed_father", true, true, true, " --,-- UNKNOWN",
                               "   '-- " + kMum}),
    [](const testing::TestParamInfo<ParentCase>& test) { return std::string(test.param.name); });

TEST(IndividualCard, ParentPastTheEndOfTheFileIsUnknown) {
  DatabaseBuilder builder;
  builder.person(1, someone("Child", 'F'));
  // Husband 500 lies beyond the last person, RIN 3. A link that is not 0 but leads to no record
  // prints UNKNOWN, unlike the husband RIN 0 above, which prints nothing.
  builder.marriage(2, 500, 3, {}, {1});
  builder.person(3, someone("Mum", 'F'));
  CardRig rig(builder);
  print_card(rig, 1);
  EXPECT_EQ(printed_lines(rig)[0].substr(45), " --,-- UNKNOWN");
}

// ---- Marriages ----

TEST(IndividualCard, WithoutMarriagesTheRulesStillStand) {
  DatabaseBuilder builder;
  builder.person(1, someone("Single", 'M'));
  CardRig rig(builder);
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  // 32 card lines and the empty string after the last CR LF.
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7].substr(0, 6), "SPOUSE");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9].substr(0, 8), "CHILDREN");
  for (std::size_t i = 10; i < 32; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_EQ(lines[32], "");
}

struct SexCase {
  char sex;
  // The RINs expected in the spouse list, in printed order, as the five-column texts that list_rin
  // cuts out.
  std::vector<std::string> spouse_rins;
};

class SexCode : public testing::TestWithParam<SexCase> {};

// Marriage 1 links to marriage 2 through the husband's next MRIN and to marriage 3 through the
// wife's; which one the card follows, and which spouse it shows, depends on the sex code alone.
TEST_P(SexCode, OnlyMMeansHusband) {
  DatabaseBuilder builder;
  Person person = someone("Main", GetParam().sex);
  builder.person(1, person);
  // All the possible spouses are coded 'M', so the result cannot come from the spouse's own sex
  // code.
  for (std::uint16_t rin = 2; rin <= 7; ++rin) builder.person(rin, someone("S", 'M'));
  paf::write_u16(&builder.individual_record(1).bytes[paf::individual_offset::kFirstMarriage], 1);
  // Writes the link fields straight into the record, so the chains can run where a consistent
  // family would not lead. The main person, RIN 1, is neither husband nor wife in these marriages,
  // which leaves the sex code as the only thing to choose by.
  auto link = [&](std::uint16_t mrin, std::uint16_t husband, std::uint16_t wife,
                  std::uint16_t husband_next, std::uint16_t wife_next) {
    paf::MarriageRecord& m = builder.marriage_record(mrin);
    paf::write_u16(&m.bytes[paf::marriage_offset::kHusband], husband);
    paf::write_u16(&m.bytes[paf::marriage_offset::kWife], wife);
    paf::write_u16(&m.bytes[paf::marriage_offset::kHusbandNext], husband_next);
    paf::write_u16(&m.bytes[paf::marriage_offset::kWifeNext], wife_next);
  };
  // For 'M' the card shows wife 3, follows the husband's link to marriage 2 and shows wife 5. For
  // any other code it shows husband 2, follows the wife's link to marriage 3 and shows husband 6.
  link(1, 2, 3, 2, 3);
  link(2, 4, 5, 0, 0);
  link(3, 6, 7, 0, 0);
  CardRig rig(builder);
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  std::vector<std::string> rins;
  // The spouse list starts at index 8 and ends at the first blank line.
  for (std::size_t i = 8; i < lines.size() && !lines[i].empty(); ++i) {
    rins.push_back(list_rin(lines[i]));
  }
  EXPECT_EQ(rins, GetParam().spouse_rins);
}

INSTANTIATE_TEST_SUITE_P(Codes, SexCode,
                         testing::Values(SexCase{'M', {"    3", "    5"}},
                                         SexCase{'F', {"    2", "    6"}},
                                         SexCase{' ', {"    2", "    6"}},
                                         SexCase{'\0', {"    2", "    6"}},
                                         SexCase{'m', {"    2", "    6"}}));

// A person (RIN 1, male) with one marriage per entry of `children_per_marriage`; spouses get
// RINs from 1000 on and children from 2000 on, each child born in the year of its RIN.
DatabaseBuilder family_of(const std::vector<int>& children_per_marriage) {
  DatabaseBuilder builder;
  builder.person(1, someone("Main", 'M'));
  // Child RINs run on across the marriages: {2, 0, 3} gives 2000 and 2001 to marriage 1 and 2002
  // to 2004 to marriage 3. Tests work out the expected RINs from this.
  std::uint16_t next_child = 2000;
  for (std::size_t k = 0; k < children_per_marriage.size(); ++k) {
    const auto wife = static_cast<std::uint16_t>(1000 + k);
    builder.person(wife, someone("Wife", 'F'));
    std::vector<std::uint16_t> children;
    for (int i = 0; i < children_per_marriage[k]; ++i) {
      builder.person(next_child, someone("Kid", i % 2 ? 'F' : 'M', next_child));
      children.push_back(next_child++);
    }
    // MRINs start at 1, so they equal the "(k)" numbers on the card as long as the chain is
    // printed in the order built.
    builder.marriage(static_cast<std::uint16_t>(k + 1), 1, wife, {}, children);
  }
  return builder;
}

TEST(IndividualCard, ChildrenByMarriageEachChainBackwards) {
  CardRig rig(family_of({2, 0, 3}));
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  std::vector<std::string> children;
  // With n marriages on one card the spouses start at index 8, the children's rule stands at 9 + n
  // and the first child at 10 + n. Here n is 3, giving 12 and 13. A marriage without children,
  // such as the second, adds no child line.
  for (std::size_t i = 13; i < lines.size() && !lines[i].empty(); ++i) {
    children.push_back(marriage_number(lines[i]) + list_rin(lines[i]));
  }
  EXPECT_EQ(lines[12].substr(0, 8), "CHILDREN");
  EXPECT_EQ(children,
            (std::vector<std::string>{"(1) 2001", "(1) 2000", "(3) 2004", "(3) 2003", "(3) 2002"}));
}

TEST(IndividualCard, TenthMarriageShiftsItsLinesOneColumn) {
  std::vector<int> children(10, 0);
  children[9] = 1;
  CardRig rig(family_of(children));
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  // The tenth spouse is at index 8 + 9 = 17. "(10) " is five characters long where "(1) " is four,
  // so the sex code moves from column 42 to 43 and the RIN from 43 to 44; list_rin does not fit
  // these lines.
  const std::string& spouse_10 = lines[17];
  EXPECT_EQ(spouse_10.substr(0, 5), "(10) ");
  EXPECT_EQ(spouse_10.substr(5, 10), "TEST, Wife");
  EXPECT_EQ(spouse_10.substr(43, 1), "F");
  EXPECT_EQ(spouse_10.substr(44, 5), " 1009");
  EXPECT_EQ(spouse_10.size(), 98u);  // the empty place text has 34 characters
  const std::string& child = lines[20];
  EXPECT_EQ(child.substr(0, 5), "(10) ");
  EXPECT_EQ(child.substr(44, 5), " 2000");
  EXPECT_EQ(child.substr(56, 4), "2000");  // the birth date text starts in column 52
}

TEST(IndividualCard, EveryMarriageAndChildIsPrintedWhateverTheirNumber) {
  std::vector<int> children(12, 0);
  children[11] = 35;
  CardRig rig(family_of(children));
  // The last child stands at index 22 + 34 = 56, so 57 lines are needed. The default length would
  // stop for a question, and no key is typed here.
  rig.settings.card_length = 99;
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  EXPECT_EQ(lines[18].substr(0, 5), "(11) ");
  EXPECT_EQ(lines[19].substr(0, 5), "(12) ");
  int child_lines = 0;
  // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0.
  for (const std::string& line : lines) child_lines += line.rfind("(12) TEST, Kid", 0) == 0;
  EXPECT_EQ(child_lines, 35);
  EXPECT_EQ(lines[22].substr(44, 5), " 2034");  // the last of the chain comes first
  EXPECT_EQ(lines.size(), 100u);
}

// ---- Continuation cards ----

TEST(IndividualCard, SpouseLineOnAContinuationCard) {
  CardRig rig(family_of({0, 0}));
  // After the first spouse 9 lines are used, which reaches card length - 2, so the second spouse
  // has no room and the question comes. Two blank lines then fill the card to 11.
  rig.settings.card_length = 11;
  rig.keys.type("C");
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  ASSERT_EQ(lines.size(), 23u);
  // The name, sex code and RIN without the father's part; a continuation card repeats only these,
  // followed by the page number.
  const std::string heading = lines[0].substr(0, 45);
  EXPECT_EQ(lines[8].substr(0, 4), "(1) ");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], heading + "  Page: 2 ");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], lines[7]);  // the spouse rule again
  EXPECT_EQ(lines[14].substr(0, 4), "(2) ");
  EXPECT_EQ(lines[15], "");
  EXPECT_EQ(lines[16].substr(0, 8), "CHILDREN");
  for (std::size_t i = 17; i < 22; ++i) EXPECT_EQ(lines[i], "");
  EXPECT_EQ(rig.console.screen().row_text_trimmed(1), "'C'ontinue or 'I'gnore rest of card:  C");
}

TEST(IndividualCard, ChildrensRuleTestContinuesWithTheHeadingAlone) {
  CardRig rig(family_of({1}));
  // The children's rule asks for more room than a list line, which would still fit here: 9 is
  // below 14 - 2 = 12.
  rig.settings.card_length = 14;  // 9 lines reach card length - 5 exactly
  // A small c continues just as the capital does.
  rig.keys.type("c");
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  ASSERT_EQ(lines.size(), 29u);
  for (std::size_t i = 9; i < 14; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_EQ(lines[14], lines[0].substr(0, 45) + "  Page: 2 ");
  EXPECT_EQ(lines[15], "");
  // No spouse rule is repeated, because the spouse list was finished on the first card.
  EXPECT_EQ(lines[16].substr(0, 8), "CHILDREN");
  EXPECT_EQ(lines[17].substr(0, 14), "(1) TEST, Kid ");
  for (std::size_t i = 18; i < 28; ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST(IndividualCard, ChildrensRuleTestNotMetOneLineEarlier) {
  CardRig rig(family_of({1}));
  rig.settings.card_length = 15;  // 9 lines stay below card length - 5
  print_card(rig, 1);             // no keys: a question would throw
  const std::vector<std::string> lines = printed_lines(rig);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[10].substr(0, 8), "CHILDREN");
}

TEST(IndividualCard, TwentyFiveChildrenOverTwoMarriages) {
  CardRig rig(family_of({13, 12}));
  rig.keys.type("C");
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  ASSERT_EQ(lines.size(), 65u);  // two cards of 32 lines, and nothing after the last CR LF
  EXPECT_EQ(lines[11].substr(0, 8), "CHILDREN");
  // The first card holds 18 children, at indexes 12 to 29. That makes 30 lines, which reaches 32 -
  // 2, so the question comes before the nineteenth child.
  for (std::size_t i = 12; i < 30; ++i) EXPECT_EQ(lines[i].substr(4, 9), "TEST, Kid") << i;
  EXPECT_EQ(lines[12].substr(0, 8), "(1) TEST");
  // The 13 children of marriage 1 fill indexes 12 to 24, so marriage 2 starts at 25 with five of
  // its children; the other seven go to the second card.
  EXPECT_EQ(lines[25].substr(0, 4), "(2) ");
  EXPECT_EQ(lines[30], "");
  EXPECT_EQ(lines[31], "");
  EXPECT_EQ(lines[32], lines[0].substr(0, 45) + "  Page: 2 ");
  EXPECT_EQ(lines[33], "");
  EXPECT_EQ(lines[34], lines[11]);
  for (std::size_t i = 35; i < 42; ++i) EXPECT_EQ(lines[i].substr(0, 13), "(2) TEST, Kid") << i;
  EXPECT_EQ(list_rin(lines[41]), " 2013");  // the first child of the second chain ends the list
  for (std::size_t i = 42; i < 64; ++i) EXPECT_EQ(lines[i], "") << i;
}

// ---- Ignoring the rest of a record ----

struct IgnoreCase {
  const char* name;
  char form_feed;
  std::vector<int> children;
  float card_length;
  // For a list line this is the first count that reaches card length - 2, as 13 does for length
  // 15; for the children's rule it is card length - 5, where 9 already passes 13 - 5 = 8.
  std::size_t lines_before;  // card lines sent before the overflow step
  std::string card_end;      // what the overflow step sent to end the card
};

class IgnoreAnswer : public testing::TestWithParam<IgnoreCase> {};

TEST_P(IgnoreAnswer, DropsTheRestOfTheRecord) {
  const IgnoreCase& c = GetParam();
  CardRig rig(family_of(c.children));
  rig.settings.form_feed = c.form_feed;
  rig.settings.card_length = c.card_length;
  rig.keys.type("I");  // a second question would find no key and throw
  print_card(rig, 1);
  const std::vector<std::string> lines = printed_lines(rig);
  std::string expected;
  // The expected bytes reuse the printed lines, so this test checks where the card stops and how
  // it ends, not what the lines say. Anything sent after the answer, such as a further spouse or
  // the children's rule, makes the bytes differ.
  for (std::size_t i = 0; i < c.lines_before; ++i) expected += lines[i] + "\r\n";
  expected += c.card_end;
  EXPECT_EQ(rig.bytes(), expected);
  EXPECT_EQ(rig.console.screen().row_text_trimmed(1), "'C'ontinue or 'I'gnore rest of card:  I");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoreAnswer,
    testing::Values(IgnoreCase{"at_a_spouse_line", 'N', {1, 1, 1}, 11, 9, blank_lines(2)},
                    IgnoreCase{"at_a_spouse_line_form_feed", 'Y', {1, 1, 1}, 11, 9, "\f"},
                    IgnoreCase{"at_the_childrens_rule", 'N', {2}, 13, 9, blank_lines(4)},
                    IgnoreCase{"at_a_child_line", 'N', {5}, 15, 13, blank_lines(2)},
                    IgnoreCase{"at_a_child_line_form_feed", 'Y', {5}, 15, 13, "\f"}),
    [](const testing::TestParamInfo<IgnoreCase>& test) { return std::string(test.param.name); });

// ---- Damaged data and odd numbers ----

TEST(IndividualCard, MarriageChainLoopsEndWhereTheyComeBack) {
  struct Case {
    const char* name;
    std::uint16_t second_next;  // the husband's next MRIN of marriage 2
    std::size_t spouses;
  };
  for (const Case& c : {Case{"back_to_first", 1, 2}, Case{"onto_itself", 2, 2}}) {
    DatabaseBuilder builder = family_of({0, 0});
    // family_of links marriage 1 to marriage 2; this overwrites the end of that chain so that it
    // leads back to a marriage already shown.
    paf::write_u16(&builder.marriage_record(2).bytes[paf::marriage_offset::kHusbandNext],
                   c.second_next);
    CardRig rig(builder);
    print_card(rig, 1);
    const std::vector<std::string> lines = printed_lines(rig);
    EXPECT_EQ(lines[8].substr(0, 3), "(1)") << c.name;
    EXPECT_EQ(lines[9].substr(0, 3), "(2)") << c.name;
    // Each marriage is listed once, and the blank line right after shows that the repeated one was
    // not printed again.
    EXPECT_EQ(lines[10], "") << c.name;
    EXPECT_EQ(lines.size(), 33u) << c.name;
  }
}

TEST(IndividualCard, ChildChainLoopsEndWhereTheyComeBack) {
  struct Case {
    const char* name;
    std::uint16_t loop_from, loop_to;
    std::vector<std::string> rins;
  };
  // The sibling links run from the first child to the last, and the card prints them in reverse.
  // Linking 2002 back to 2000 still reaches all three children. Linking 2001 to itself cuts off
  // 2002, so only 2001 and 2000 remain.
  for (const Case& c : {Case{"back_to_first", 2002, 2000, {" 2002", " 2001", " 2000"}},
                        Case{"onto_itself", 2001, 2001, {" 2001", " 2000"}}}) {
    DatabaseBuilder builder = family_of({3});
    paf::write_u16(
        &builder.individual_record(c.loop_from).bytes[paf::individual_offset::kNextSibling],
        c.loop_to);
    CardRig rig(builder);
    print_card(rig, 1);
    const std::vector<std::string> lines = printed_lines(rig);
    std::vector<std::string> rins;
    for (std::size_t i = 11; i < lines.size() && !lines[i].empty(); ++i) {
      rins.push_back(list_rin(lines[i]));
    }
    EXPECT_EQ(rins, c.rins) << c.name;
  }
}

TEST(IndividualCard, RinPastTheEndOfTheFile) {
  CardRig rig(worked_example::family());
  print_card(rig, 999);
  const std::vector<std::string> lines = printed_lines(rig);
  // An empty record still prints a full-width heading: the comma between the empty names, padded
  // to 38 columns, a blank sex code, and the RIN that was asked for.
  const std::string name = "," + std::string(37, ' ') + " " + "  999 ";
  EXPECT_EQ(lines[0], name + " --,-- ");
  EXPECT_EQ(lines[1], std::string(45, ' ') + "   '-- UNKNOWN");
  // The place text keeps its 34 columns even when empty: three commas and 31 blanks.
  const std::string no_place = ",,," + std::string(31, ' ');
  EXPECT_EQ(lines[2], "Born:     " + std::string(12, ' ') + "   Place:  " + no_place);
  // The burial line has 11 blanks where the birth line has "   Place:  ", also 11 characters, so
  // the places stay aligned.
  EXPECT_EQ(lines[5], "Burial:   " + std::string(12, ' ') + std::string(11, ' ') + no_place);
  EXPECT_EQ(lines[9].substr(0, 8), "CHILDREN");
  EXPECT_EQ(lines.size(), 33u);
}

TEST(IndividualCard, HusbandWhoIsAlsoAChildOfHisMarriage) {
  DatabaseBuilder builder;
  builder.person(40, someone("Odd", 'M', 1900));
  builder.person(41, someone("Wife", 'F'));
  builder.person(42, someone("Kid", 'F', 1930));
  // RIN 40 is both the husband and the first child of marriage 8, so his parents' marriage is also
  // his own.
  builder.marriage(8, 40, 41, {}, {40, 42});
  CardRig rig(builder);
  print_card(rig, 40);
  const std::vector<std::string> lines = printed_lines(rig);
  // The father text starts after the seven connector columns, at 52, and equals the 45 characters
  // of his own heading.
  EXPECT_EQ(lines[0].substr(52), lines[0].substr(0, 45));  // his own father
  EXPECT_EQ(lines[1].substr(52, 10), "TEST, Wife");
  EXPECT_EQ(list_rin(lines[8]), "   41");
  // He also appears among his own children, last because the chain is printed backwards, and the
  // card still ends at its normal length.
  EXPECT_EQ(list_rin(lines[11]), "   42");
  EXPECT_EQ(list_rin(lines[12]), "   40");
  EXPECT_EQ(lines.size(), 33u);
}

}  // namespace
