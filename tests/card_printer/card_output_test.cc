/*
 * Checks the steps that cards are built from: sending lines, beginning and ending a card, the
 * overflow question, rules and connectors, and the alignment card. Each test fills in the settings
 * of a CardRig, takes an environment from it and calls the step directly, mostly with a CardState
 * made by hand. That state carries the line count, page number, heading, section rule and ignored
 * flag from one step to the next, so the tests check it along with the printed bytes and the
 * console screen. Settings must be set before env() is called, because the form is resolved there.
 */
#include "card_printer/card_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_printer/alignment_card.h"
#include "card_printer/card_rules.h"
#include "tests/card_printer/card_test_rig.h"

namespace {

using card_test::blank_lines;
using card_test::CardRig;
using card_test::split_lines;

constexpr std::string_view kRule = "RULE-----";
constexpr std::string_view kHeading = "HEADING";

// ---- The line form ----

struct OffsetCase {
  float left_offset;
  std::string blanks;
};

class LeftOffset : public testing::TestWithParam<OffsetCase> {};

// A blank line gets no offset but still counts, so the two calls leave a line count of 2. The
// trailing blanks of the text are kept.
TEST_P(LeftOffset, CardLinesStartWithTheRoundedOffsetBlankLinesWithNone) {
  CardRig rig;
  rig.settings.left_offset = GetParam().left_offset;
  card_printer::CardEnvironment env = rig.env();
  card_printer::CardState state;
  card_printer::send_card_line(env, state, "TEXT  ");
  card_printer::send_blank_line(env, state);
  EXPECT_EQ(rig.bytes(), GetParam().blanks + "TEXT  \r\n\r\n");
  EXPECT_EQ(state.line_count, 2);
}

// Halves round to the even number, so 2.5 gives two blanks and 3.5 gives four. Negative offsets
// give none.
INSTANTIATE_TEST_SUITE_P(Offsets, LeftOffset,
                         testing::Values(OffsetCase{0, ""}, OffsetCase{3, "   "},
                                         OffsetCase{4, "    "}, OffsetCase{2.5f, "  "},
                                         OffsetCase{3.5f, "    "}, OffsetCase{-1, ""},
                                         OffsetCase{-0.5f, ""}, OffsetCase{-7, ""}));

// ---- Begin card ----

struct AutofeedCase {
  char flag;
  float count;
  std::size_t lines;
};

class Autofeed : public testing::TestWithParam<AutofeedCase> {};

// The fed lines leave the line count at 0, so they take no room from the card. Flag N sends
// nothing even with a count of 16, a count of 2.5 sends two lines and a negative one none.
TEST_P(Autofeed, SendsUncountedBlankLinesBeforeTheCard) {
  CardRig rig;
  rig.settings.autofeed = GetParam().flag;
  rig.settings.autofeed_count = GetParam().count;
  card_printer::CardEnvironment env = rig.env();
  card_printer::CardState state = card_printer::begin_card(env, "H");
  EXPECT_EQ(rig.bytes(), blank_lines(GetParam().lines));
  EXPECT_EQ(state.line_count, 0);
  EXPECT_EQ(state.page_number, 1);
  EXPECT_EQ(state.heading, "H");
  EXPECT_FALSE(state.dropped());
}

INSTANTIATE_TEST_SUITE_P(Counts, Autofeed,
                         testing::Values(AutofeedCase{'Y', 16, 16}, AutofeedCase{'Y', 0, 0},
                                         AutofeedCase{'N', 16, 0}, AutofeedCase{'Y', 2.5f, 2},
                                         AutofeedCase{'Y', -3, 0}));

TEST(BeginCard, PauseFlagYWaitsForALineAndDiscardsIt) {
  CardRig rig;
  rig.settings.pause = 'Y';
  rig.settings.autofeed = 'Y';
  rig.settings.autofeed_count = 2;
  rig.keys.type("abc\r");
  // The starting text differs from an empty string, so the check below also fails if the console
  // never waited.
  std::string printed_before_wait = "not waited";
  rig.console.add_before_wait([&] {
    // Only the first wait is recorded; the hook may run again for the later keys of the same
    // answer.
    if (printed_before_wait == "not waited") printed_before_wait = rig.bytes();
  });
  card_printer::CardEnvironment env = rig.env();
  card_printer::begin_card(env, "H");
  EXPECT_EQ(rig.console.screen().row_text_trimmed(1),
            "press the <ENTER> key to print the card? abc");
  EXPECT_EQ(rig.console.screen().row(), 2);
  EXPECT_EQ(rig.console.screen().column(), 1);
  EXPECT_EQ(rig.keys.remaining(), 0u);
  // The autofeed lines come after the pause, when the card has been loaded.
  EXPECT_EQ(printed_before_wait, "");
  EXPECT_EQ(rig.bytes(), blank_lines(2));
}

TEST(BeginCard, PauseFlagNReadsNoKey) {
  CardRig rig;
  rig.keys.type("x");
  card_printer::CardEnvironment env = rig.env();
  card_printer::begin_card(env, "H");
  // The key typed above is still there, which shows that nothing was read.
  EXPECT_EQ(rig.keys.remaining(), 1u);
  EXPECT_EQ(rig.console.screen().row_text_trimmed(1), "");
}

// ---- End card ----

struct EndCase {
  const char* name;
  char form_feed;
  float card_length;
  // The lines already on the card when end_card is called.
  long line_count;
  std::string bytes;
  long line_count_after;
};

class EndCard : public testing::TestWithParam<EndCase> {};

// Without form feed the card is filled with blank lines, and these are counted: 32 - 13 = 19 lines
// bring the count from 13 to 32. A form feed leaves the count as it was. A card at or past its
// length, or with a negative length, gets no blank lines.
TEST_P(EndCard, FormFeedOrBlankLinesUpToTheCardLength) {
  const EndCase& c = GetParam();
  CardRig rig;
  rig.settings.form_feed = c.form_feed;
  rig.settings.card_length = c.card_length;
  card_printer::CardEnvironment env = rig.env();
  card_printer::CardState state;
  state.line_count = c.line_count;
  card_printer::end_card(env, state);
  EXPECT_EQ(rig.bytes(), c.bytes);
  EXPECT_EQ(state.line_count, c.line_count_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndCard,
    testing::Values(EndCase{"thirteen_lines", 'N', 32, 13, blank_lines(19), 32},
                    EndCase{"full", 'N', 32, 32, "", 32}, EndCase{"overfull", 'N', 32, 35, "", 35},
                    EndCase{"form_feed", 'Y', 32, 13, "\f", 13},
                    EndCase{"form_feed_overfull", 'Y', 32, 40, "\f", 40},
                    EndCase{"negative_length", 'N', -5, 3, "", 3}),
    [](const testing::TestParamInfo<EndCase>& test) { return std::string(test.param.name); });

// After the record is dropped, neither the form feed nor a line reaches the printer, and the line
// count does not move.
TEST(EndCard, SendsNothingOnceTheRecordIsDropped) {
  for (char form_feed : {'Y', 'N'}) {
    CardRig rig;
    rig.settings.form_feed = form_feed;
    card_printer::CardEnvironment env = rig.env();
    card_printer::CardState state;
    state.ignored = true;
    card_printer::end_card(env, state);
    card_printer::send_card_line(env, state, "dropped");
    card_printer::send_blank_line(env, state);
    EXPECT_EQ(rig.bytes(), "") << form_feed;
    EXPECT_EQ(state.line_count, 0);
  }
}

// ---- The overflow step ----

struct OverflowRig : CardRig {
  card_printer::CardState state;
  // Holds the bytes sent before the first question. The initial text tells a question that was
  // never asked from one asked before anything was printed.
  std::string printed_at_prompt = "not asked";

  // With 4 of 6 lines used, ending the card takes two blank lines. The old screen text is there so
  // that a test can see the step clear the screen before its question.
  OverflowRig() {
    settings.card_length = 6;
    state.heading = std::string(kHeading);
    state.line_count = 4;
    console.screen().print_line("old screen text");
    // The hook keeps a pointer to this rig, so the rig must not be copied or moved after
    // construction.
    console.add_before_wait([this] {
      if (printed_at_prompt == "not asked") printed_at_prompt = bytes();
    });
  }
  // Takes a new environment for each step, so settings changed after the constructor take effect.
  void step() {
    card_printer::CardEnvironment e = env();
    card_printer::overflow_step(e, state);
  }
};

TEST(OverflowStep, ContinueWithSectionRule) {
  OverflowRig rig;
  rig.state.section_rule = std::string(kRule);
  rig.keys.type("C");
  rig.step();
  // The card is ended before the question is asked.
  EXPECT_EQ(rig.printed_at_prompt, blank_lines(2));
  // The continuation card opens with the heading and page number, a blank line and the section
  // rule, which is why the line count is 3 afterwards.
  EXPECT_EQ(rig.bytes(), blank_lines(2) + "HEADING  Page: 2 \r\n\r\nRULE-----\r\n");
  EXPECT_EQ(rig.state.line_count, 3);
  EXPECT_EQ(rig.state.page_number, 2);
  EXPECT_FALSE(rig.state.dropped());
  const dos::Screen& screen = rig.console.screen();
  EXPECT_EQ(screen.row_text(1).substr(0, 40), "'C'ontinue or 'I'gnore rest of card:  C ");
  EXPECT_EQ(screen.row_text_trimmed(2), "");
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);
}

// Without a section rule the blank line after the heading is left out too, so only one line is
// counted.
TEST(OverflowStep, ContinueWithoutSectionRuleSendsTheHeadingAlone) {
  OverflowRig rig;
  rig.keys.type("c");
  rig.step();
  EXPECT_EQ(rig.bytes(), blank_lines(2) + "HEADING  Page: 2 \r\n");
  EXPECT_EQ(rig.state.line_count, 1);
}

TEST(OverflowStep, SecondStepShowsPageThree) {
  OverflowRig rig;
  rig.state.section_rule = std::string(kRule);
  rig.keys.type("Cc");
  rig.step();
  rig.state.line_count = 4;
  rig.step();
  const std::vector<std::string> lines = split_lines(rig.bytes());
  EXPECT_EQ(lines[7], "HEADING  Page: 3 ");
  EXPECT_EQ(rig.state.page_number, 3);
}

// Enter, blank, other letters and extended keys are no answer, and the question stays open until
// the "i", which is echoed in the case it was typed.
TEST(OverflowStep, OtherKeysAreDroppedWithoutEcho) {
  OverflowRig rig;
  rig.keys.type("x\rY ");
  rig.keys.press(dos::extended_key(dos::scan::kF1));
  // The length is needed because a string built from the literal alone would end at the NUL.
  rig.keys.press(std::string("\0.", 2));  // an extended key whose scan code is "."
  rig.keys.type("i");
  rig.step();
  EXPECT_EQ(rig.console.screen().row_text_trimmed(1), "'C'ontinue or 'I'gnore rest of card:  i");
  EXPECT_EQ(rig.keys.remaining(), 0u);
}

// The ignored card is ended once, by the step itself, and the page number stays at 1. Later calls
// for the same record must print nothing, even when make_room is told that the card is full.
TEST(OverflowStep, IgnoreEndsTheCardAndDropsTheRestOfTheRecord) {
  OverflowRig rig;
  rig.state.section_rule = std::string(kRule);
  rig.keys.type("I");
  rig.step();
  EXPECT_EQ(rig.bytes(), blank_lines(2));
  EXPECT_TRUE(rig.state.dropped());
  EXPECT_EQ(rig.state.page_number, 1);
  card_printer::CardEnvironment env = rig.env();
  // No more lines and no more questions for this record.
  EXPECT_FALSE(card_printer::make_room(env, rig.state, true));
  card_printer::send_card_line(env, rig.state, "later line");
  card_printer::end_card(env, rig.state);
  EXPECT_EQ(rig.bytes(), blank_lines(2));
}

// At 9 lines of 6 there would be no blank lines to send, but the form feed is still sent, exactly
// once.
TEST(OverflowStep, FormFeedEndsTheCardWhateverItsLineCount) {
  OverflowRig rig;
  rig.settings.form_feed = 'Y';
  rig.state.line_count = 9;  // already past the card length
  rig.keys.type("C");
  rig.step();
  EXPECT_EQ(rig.printed_at_prompt, "\f");
  EXPECT_EQ(rig.bytes(), "\fHEADING  Page: 2 \r\n");
}

TEST(OverflowStep, ContinuationCardPausesAndFeedsLikeAFirstCard) {
  OverflowRig rig;
  rig.settings.pause = 'Y';
  rig.settings.autofeed = 'Y';
  rig.settings.autofeed_count = 3;
  rig.settings.left_offset = 2;
  rig.state.section_rule = std::string(kRule);
  // The C answers the question without Enter; the Enter that follows is for the pause.
  rig.keys.type("C\r");
  rig.step();
  // The two lines end the old card and the three are the autofeed of the new one. The offset of 2
  // applies to the heading and the rule, not to the blank line between them.
  EXPECT_EQ(rig.bytes(),
            blank_lines(2) + blank_lines(3) + "  HEADING  Page: 2 \r\n\r\n  RULE-----\r\n");
  const dos::Screen& screen = rig.console.screen();
  EXPECT_EQ(screen.row_text_trimmed(1), "'C'ontinue or 'I'gnore rest of card:  C");
  EXPECT_EQ(screen.row_text_trimmed(2), "press the <ENTER> key to print the card?");
  EXPECT_EQ(screen.row(), 3);
}

// The caller decides whether the card is full. If it is not, make_room returns true without
// printing or asking; if it is, true means that the user chose to continue.
TEST(MakeRoom, RunsTheStepOnlyWhenTheCardIsFull) {
  OverflowRig rig;
  card_printer::CardEnvironment env = rig.env();
  EXPECT_TRUE(card_printer::make_room(env, rig.state, false));
  EXPECT_EQ(rig.bytes(), "");
  rig.keys.type("C");
  EXPECT_TRUE(card_printer::make_room(env, rig.state, true));
  EXPECT_EQ(rig.state.page_number, 2);
}

// ---- Building blocks ----

TEST(TitledRule, JoinsTitlesAndRunsOfTheHorizontalLine) {
  const card_printer::BoxCharacters box = card_test::line_drawing_box();
  // A part is either a title or a run of a given length, and a run of 0 adds nothing. The expected
  // literal is split because a C directly after \xC4 would be read as another hex digit.
  EXPECT_EQ(card_printer::titled_rule(box, {{"AB"}, {{}, 3}, {"C"}, {{}, 1}}),
            "AB\xC4\xC4\xC4"
            "C\xC4");
  EXPECT_EQ(card_printer::titled_rule(card_test::replacement_box(), {{{}, 2}, {"X"}, {{}, 0}}),
            "--X");
}

// Both connectors are seven characters wide with the corner at index 3, so the two characters line
// up when the connectors are printed one above the other.
TEST(Connectors, UseTheBoxCharacters) {
  EXPECT_EQ(card_printer::upper_connector(card_test::replacement_box()), " --,-- ");
  EXPECT_EQ(card_printer::lower_connector(card_test::replacement_box()), "   '-- ");
  EXPECT_EQ(card_printer::upper_connector(card_test::line_drawing_box()), " \xC4\xC4\xC2\xC4\xC4 ");
  EXPECT_EQ(card_printer::lower_connector(card_test::line_drawing_box()), "   \xC0\xC4\xC4 ");
}

// ---- The alignment card ----

struct AlignmentCase {
  const char* name;
  float left_offset;
  char form_feed;
  bool line_drawing;
  std::string blanks;
};

class AlignmentCard : public testing::TestWithParam<AlignmentCase> {};

// The alignment card ignores the card length, autofeed and pause: all three are set here and none
// shows in the output. A form feed is sent in addition to the closing empty line, not in its
// place.
TEST_P(AlignmentCard, FramesThirtyOneLinesAndEndsWithAnEmptyLine) {
  const AlignmentCase& c = GetParam();
  CardRig rig;
  rig.settings.left_offset = c.left_offset;
  rig.settings.form_feed = c.form_feed;
  rig.settings.card_length = 10;  // not used by the alignment card
  rig.settings.autofeed = 'Y';
  rig.settings.autofeed_count = 5;
  // No keys are scripted, so a pause would find nothing to read.
  rig.settings.pause = 'Y';
  if (c.line_drawing) rig.box = card_test::line_drawing_box();
  card_printer::CardEnvironment env = rig.env();
  card_printer::print_alignment_card(env);

  const std::string h = c.line_drawing ? "\xC4" : "-";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  std::string expected = c.blanks + (c.line_drawing ? "\xDA" : ",") + times(h, 95) +
                         (c.line_drawing ? "\xBF" : ",") + "\r\n";
  const std::string side = c.line_drawing ? "\xB3" : "'";
  // These 29 lines with the top and bottom make 31. Each is 97 characters wide before the offset,
  // 95 blanks between two sides.
  for (int i = 0; i < 29; ++i) expected += c.blanks + side + std::string(95, ' ') + side + "\r\n";
  expected += c.blanks + (c.line_drawing ? "\xC0" : "'") + times(h, 95) +
              (c.line_drawing ? "\xD9" : "'") + "\r\n";
  expected += "\r\n";
  if (c.form_feed == 'Y') expected += "\f";
  EXPECT_EQ(rig.bytes(), expected);
  EXPECT_EQ(rig.keys.remaining(), 0u);  // no pause
}

// The offset follows the rounding of ordinary card lines: 4.5 goes to the even 4, and -2 gives no
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignmentCard,
    testing::Values(AlignmentCase{"plain", 0, 'N', false, ""},
                    AlignmentCase{"form_feed", 0, 'Y', false, ""},
                    AlignmentCase{"offset_3", 3, 'N', false, "   "},
                    AlignmentCase{"offset_half_even", 4.5f, 'N', false, "    "},
                    AlignmentCase{"negative_offset", -2, 'Y', false, ""},
                    AlignmentCase{"line_drawing", 1, 'N', true, " "}),
    [](const testing::TestParamInfo<AlignmentCase>& test) { return std::string(test.param.name); });

}  // namespace
