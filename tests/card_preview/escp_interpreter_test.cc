/*
 * Feeds printer byte streams to the ESC/P interpreter and checks the pages that come out: text
 * runs and graphic cells placed in inches, with their cell width and style. Most tests pass a
 * whole stream through run(); the streaming and wide-line tests drive an EscpInterpreter directly,
 * calling feed() for the bytes and then finish(), which hands over the last page. Helpers turn
 * pages into strings so that they can be compared at once. The tables of cases cover page length,
 * pitch, line spacing, style and motion, and a last test checks bounds on random bytes.
 */
#include "card_preview/escp_interpreter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/card_preview/card_streams.h"

namespace card_preview {
namespace {

using namespace std::string_literals;

using preview_test::card_stream;
using preview_test::CardLines;

// Taken from the default settings, so the expected positions follow a change of the default
// margin.
constexpr double kMargin = PreviewSettings{}.left_margin_in;

// Characters outside ASCII all become '?', so tests about them compare `run.text` itself.
std::string text_of(const TextRun& run) {
  std::string out;
  for (char32_t c : run.text) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

// The text runs of a page as "text@line" with the line counted in `spacing` inches.
std::vector<std::string> lines_of(const Page& page, double spacing) {
  std::vector<std::string> out;
  for (const TextRun& run : page.runs) {
    out.push_back(text_of(run) + "@" + std::to_string(int(run.y_in / spacing + 0.5)));
  }
  return out;
}

// The texts count from 1 and lines_of() counts from 0, so the third line reads "L3@2".
CardLines numbered_lines(int count) {
  CardLines lines;
  for (int i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

std::vector<Page> run(const std::string& bytes, PreviewSettings settings = {}) {
  return interpret(bytes, settings);
}

TEST(EscpPagination, CardsWithoutFormFeedsStartANewPageEveryCardLength) {
  // Both cards have 32 lines of 1/8 inch, exactly 4 inches, so the line feeds alone must bring the
  // second card to the top of a page. The last card also ends on a page boundary and must not
  // leave a third page behind it.
  const std::string stream =
      card_stream({preview_test::individual_card(), preview_test::alignment_card()}, false);
  const std::vector<Page> pages = run(stream);
  ASSERT_EQ(pages.size(), 2u);
  // The first card's first line stands at the top of page 1, the frame's top at the top of 2.
  ASSERT_FALSE(pages[0].runs.empty());
  EXPECT_EQ(pages[0].runs[0].y_in, 0);
  ASSERT_FALSE(pages[1].graphics.empty());
  EXPECT_EQ(pages[1].graphics.front().y_in, 0);
  // The frame's bottom line is the 31st line, 30 eighths of an inch down.
  EXPECT_DOUBLE_EQ(pages[1].graphics.back().y_in, 30 / 8.0);
  // Two full rows of 97 cells and 29 rows with only their two sides: 194 + 58 = 252.
  EXPECT_EQ(pages[1].graphics.size(), 97u * 2 + 29 * 2);
  for (const Page& page : pages) {
    EXPECT_EQ(page.width_in, 6);
    EXPECT_EQ(page.height_in, 4);
  }
}

TEST(EscpPagination, FormFeedStartsANewPageAndTheLastOneLeavesNoBlankPage) {
  const std::vector<Page> pages = run(card_stream({numbered_lines(3), numbered_lines(2)}, true));
  ASSERT_EQ(pages.size(), 2u);
  // The setup codes select 1/8 inch lines, so the same spacing has to be used to count them.
  EXPECT_EQ(lines_of(pages[0], 1 / 8.0), (std::vector<std::string>{"L1@0", "L2@1", "L3@2"}));
  EXPECT_EQ(lines_of(pages[1], 1 / 8.0), (std::vector<std::string>{"L1@0", "L2@1"}));
}

TEST(EscpPagination, FormFeedMovesToTheLeftMarginOfTheNewPage) {
  // No carriage return stands before the form feed: if only the paper moved, D would begin three
  // characters to the right of the margin.
  const std::vector<Page> pages = run("ABC\fD");
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[1].runs.size(), 1u);
  EXPECT_DOUBLE_EQ(pages[1].runs[0].x_in, kMargin);
  EXPECT_EQ(pages[1].runs[0].y_in, 0);
}

struct PageCountCase {
  const char* name;
  std::string stream;
  int card_length;
  // A 0 stands for a blank page that was still handed over, while an empty list means that no page
  // came out.
  std::vector<std::size_t> lines_per_page;  // text runs of each page
};

void PrintTo(const PageCountCase& c, std::ostream* os) { *os << c.name; }

class EscpPageCount : public testing::TestWithParam<PageCountCase> {};

// Comparing the whole list checks the number of pages as well as the lines on each.
TEST_P(EscpPageCount, SplitsTheLinesIntoPages) {
  PreviewSettings settings;
  settings.card_length = GetParam().card_length;
  const std::vector<Page> pages = run(GetParam().stream, settings);
  std::vector<std::size_t> counts;
  for (const Page& page : pages) counts.push_back(page.runs.size());
  EXPECT_EQ(counts, GetParam().lines_per_page);
}

// Every line prints one X and so makes one text run, which lets the test count runs as lines.
std::string lines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "X\r\n";
  return out;
}

// The card length counts lines at the current spacing, while ESC C fixes a distance. In the six
// lines per inch case the first card takes 32 of the 40 lines, shows 24 of them, and leaves 8 for
// the next page. A form feed yields a page even if nothing was printed on it; blank lines and an
// empty stream yield none. Streams with a NUL are built with an explicit byte count, because a
// plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscpPageCount,
    testing::Values(
        PageCountCase{"card_length_lines", "\x1b\x30" + lines(70), 32, {32, 32, 6}},
        PageCountCase{"shorter_card_length", "\x1b\x30" + lines(30), 24, {24, 6}},
        // 32 lines at 1/6 inch do not fit on a 4 inch card: the last 8 run off its bottom.
        PageCountCase{"card_length_at_six_lines_per_inch", lines(40), 32, {24, 8}},
        // ESC C 16 at 1/8 inch: a page length of 2 inches, whatever the card length.
        PageCountCase{
            "esc_c_lines", std::string("\x1b\x30\x1b\x43\x10") + lines(40), 32, {16, 16, 8}},
        // ESC C NUL 2: 2 inches of 1/6 inch lines.
        PageCountCase{
            "esc_c_inches", std::string("\x1b\x43\x00\x02", 4) + lines(30), 32, {12, 12, 6}},
        // A page length kept as a distance: lines of 1/4 inch after it still fill 2 inches.
        PageCountCase{"esc_c_then_wider_spacing",
                      std::string("\x1b\x30\x1b\x43\x10\x1b\x33\x36") + lines(12),
                      32,
                      {8, 4}},
        PageCountCase{"esc_c_zero_is_refused",
                      std::string("\x1b\x30\x1b\x43\x00\x00", 6) + lines(40),
                      32,
                      {32, 8}},
        PageCountCase{"reset_returns_to_card_length",
                      std::string("\x1b\x30\x1b\x43\x08\x1b\x40\x1b\x30") + lines(40),
                      32,
                      {32, 8}},
        PageCountCase{"two_form_feeds_leave_a_blank_card", "A\f\fB", 32, {1, 0, 1}},
        PageCountCase{"a_lone_form_feed_is_one_blank_card", "\f", 32, {0}},
        PageCountCase{
            "nothing_printed",
            std::string(preview_test::kSetupCodes) + "\r\n\r\n" + preview_test::kResetCodes,
            32,
            {}},
        PageCountCase{"empty_stream", "", 32, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PitchCase {
  const char* name;
  std::string prefix;
  double cell_width_in;    // of the characters after the prefix
  double line_spacing_in;  // down to the next line
  // Differs from `cell_width_in` only where a setting ends with its line, as the double width of
  // SO does.
  double next_line_cell_width_in;
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class EscpPitchAndSpacing : public testing::TestWithParam<PitchCase> {};

TEST_P(EscpPitchAndSpacing, SetCellWidthAndLineSpacing) {
  // The line end splits the text into two runs, so the distance between them is the line spacing,
  // and C shows which settings last beyond the line.
  const std::vector<Page> pages = run(GetParam().prefix + "AB\r\nC");
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].runs.size(), 2u);
  const TextRun& first = pages[0].runs[0];
  const TextRun& second = pages[0].runs[1];
  EXPECT_EQ(text_of(first), "AB");
  EXPECT_NEAR(first.cell_width_in, GetParam().cell_width_in, 1e-9);
  EXPECT_NEAR(second.y_in - first.y_in, GetParam().line_spacing_in, 1e-9);
  EXPECT_NEAR(second.cell_width_in, GetParam().next_line_cell_width_in, 1e-9);
  // The second line begins at the margin at every pitch.
  EXPECT_NEAR(second.x_in, kMargin, 1e-9);
}

// Parameters are worked out in the unit of their command: 0x36 is 54, and 54/216 is 1/4 inch.
// Master select takes a sum of bits, here 1 for elite and 4 for condensed. On and off may be sent
// as the byte 0 or 1 or as the digit, which is why ESC W is ended with '0'. In the case of skipped
// sequences the 17 bytes must all be consumed: the last one is 0x0a, which would feed a line if it
// were read as a character of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscpPitchAndSpacing,
    testing::Values(
        PitchCase{"power_on", "", 1 / 10.0, 1 / 6.0, 1 / 10.0},
        PitchCase{"si_condensed", "\x0f", 7 / 120.0, 1 / 6.0, 7 / 120.0},
        PitchCase{"esc_si_condensed", "\x1b\x0f", 7 / 120.0, 1 / 6.0, 7 / 120.0},
        PitchCase{"card_setup", "\x1b\x0f\x1b\x30", 7 / 120.0, 1 / 8.0, 7 / 120.0},
        PitchCase{"reset_after_setup", "\x1b\x0f\x1b\x30\x1b\x40", 1 / 10.0, 1 / 6.0, 1 / 10.0},
        PitchCase{"dc2_ends_condensed", "\x0f\x12", 1 / 10.0, 1 / 6.0, 1 / 10.0},
        PitchCase{"elite", "\x1bM", 1 / 12.0, 1 / 6.0, 1 / 12.0},
        PitchCase{"elite_condensed", "\x1bM\x0f", 1 / 20.0, 1 / 6.0, 1 / 20.0},
        PitchCase{"fifteen_cpi", "\x1bg", 1 / 15.0, 1 / 6.0, 1 / 15.0},
        PitchCase{"fifteen_cpi_has_no_condensed", "\x1bg\x0f", 1 / 15.0, 1 / 6.0, 1 / 15.0},
        PitchCase{"pica_after_elite", "\x1bM\x1bP", 1 / 10.0, 1 / 6.0, 1 / 10.0},
        PitchCase{"master_select_elite_condensed", "\x1b!\x05", 1 / 20.0, 1 / 6.0, 1 / 20.0},
        PitchCase{"double_width", "\x1bW\x01", 2 / 10.0, 1 / 6.0, 2 / 10.0},
        PitchCase{"double_width_ends", "\x1bW\x01\x1bW0", 1 / 10.0, 1 / 6.0, 1 / 10.0},
        PitchCase{"so_doubles_one_line", "\x0e", 2 / 10.0, 1 / 6.0, 1 / 10.0},
        PitchCase{"eighth_inch", "\x1b\x30", 1 / 10.0, 1 / 8.0, 1 / 10.0},
        PitchCase{"seven_seventy_seconds", "\x1b\x31", 1 / 10.0, 7 / 72.0, 1 / 10.0},
        PitchCase{"sixth_after_eighth", "\x1b\x30\x1b\x32", 1 / 10.0, 1 / 6.0, 1 / 10.0},
        PitchCase{"n_216ths", "\x1b\x33\x36", 1 / 10.0, 54 / 216.0, 1 / 10.0},
        PitchCase{"n_72nds", "\x1b\x41\x09", 1 / 10.0, 9 / 72.0, 1 / 10.0},
        PitchCase{"skipped_sequences_change_nothing",
                  std::string("\x1bR\x02\x1bx\x01\x1b\x44\x08\x10\x00\x1b(U\x01\x00\x0a", 17),
                  1 / 10.0, 1 / 6.0, 1 / 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct StyleCase {
  const char* name;
  std::string prefix;
  // The three flags are bold, italic and underline, in this order.
  TextStyle style;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class EscpStyles : public testing::TestWithParam<StyleCase> {};

TEST_P(EscpStyles, SetTheStyleOfTheText) {
  // One character is enough, and a single run also shows that no byte of the prefix was printed.
  const std::vector<Page> pages = run(GetParam().prefix + "A");
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].runs.size(), 1u);
  EXPECT_EQ(pages[0].runs[0].style, GetParam().style);
}

// Emphasized and double-strike both come out as bold. The master select value 0xc8 is 8 + 64 +
// 128: emphasized, italic and underline together. The reset case turns on all three styles first,
// so each of them has to be cleared.
INSTANTIATE_TEST_SUITE_P(Cases, EscpStyles,
                         testing::Values(StyleCase{"plain", "", {}},
                                         StyleCase{"emphasized", "\x1b\x45", {true, false, false}},
                                         StyleCase{"emphasized_off", "\x1b\x45\x1b\x46", {}},
                                         StyleCase{"double_strike", "\x1bG", {true, false, false}},
                                         StyleCase{"italic", "\x1b\x34", {false, true, false}},
                                         StyleCase{"italic_off", "\x1b\x34\x1b\x35", {}},
                                         StyleCase{"underline", "\x1b-1", {false, false, true}},
                                         StyleCase{
                                             "master_select_all", "\x1b!\xc8", {true, true, true}},
                                         StyleCase{"reset", "\x1b\x45\x1b\x34\x1b-\x01\x1b@", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EscpCharacters, CodePage437TextAndGraphicCells) {
  const std::vector<Page> pages = run("\x82\xe1\x9c-\xc4\xda\xb0!");
  ASSERT_EQ(pages.size(), 1u);
  // The graphic cells end the first run but still take up columns 4 to 6, so '!' opens a second
  // run in column 7, at 0.7 inch.
  ASSERT_EQ(pages[0].runs.size(), 2u);
  EXPECT_EQ(pages[0].runs[0].text, U"éß£-");
  EXPECT_EQ(pages[0].runs[1].text, U"!");
  EXPECT_NEAR(pages[0].runs[1].x_in, kMargin + 0.7, 1e-9);
  ASSERT_EQ(pages[0].graphics.size(), 3u);
  EXPECT_EQ(pages[0].graphics[0].code, 0xC4);
  EXPECT_NEAR(pages[0].graphics[0].x_in, kMargin + 0.4, 1e-9);
  // The shade character 0xB0 is a graphic cell just as the line characters are, not text.
  EXPECT_EQ(pages[0].graphics[2].code, 0xB0);
}

TEST(EscpCharacters, ItalicTablePrintsTheUpperHalfAsItalicAsciiAnd128To159AsControls) {
  // ESC t 0; 0xC1 is an italic A; 0x8D is a carriage return, so C prints over A.
  const std::vector<Page> pages =
      run("\x1bt\x00\xc1\x8d"
          "C\x1bt\x01\xc4"s);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].runs.size(), 2u);
  // In the italic table the upper half repeats ASCII: 0xC1 less 0x80 is 0x41, 'A'.
  EXPECT_EQ(pages[0].runs[0].text, U"A");
  EXPECT_TRUE(pages[0].runs[0].style.italic);
  EXPECT_EQ(pages[0].runs[1].text, U"C");
  // The italic comes from the character code alone, so it does not carry over to the plain C.
  EXPECT_FALSE(pages[0].runs[1].style.italic);
  EXPECT_EQ(pages[0].runs[1].x_in, pages[0].runs[0].x_in);
  ASSERT_EQ(pages[0].graphics.size(), 1u);  // back to the graphics table
}

struct MotionCase {
  const char* name;
  // The B must not continue the run before it, since the test looks for it in the second run.
  std::string stream;  // prints two runs, the second one being "B"
  double b_column;     // in 1/10 inch from the left margin
  double b_line;       // in 1/6 inch
};

void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class EscpMotion : public testing::TestWithParam<MotionCase> {};

TEST_P(EscpMotion, PlacesTheNextCharacter) {
  const std::vector<Page> pages = run(GetParam().stream);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].runs.size(), 2u);
  EXPECT_EQ(text_of(pages[0].runs[1]), "B");
  // Inches are turned back into columns of 1/10 inch and lines of 1/6 inch, the power-on pitch and
  // spacing.
  EXPECT_NEAR((pages[0].runs[1].x_in - kMargin) * 10, GetParam().b_column, 1e-9);
  EXPECT_NEAR(pages[0].runs[1].y_in * 6, GetParam().b_line, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscpMotion,
    testing::Values(MotionCase{"carriage_return", "AAA\rB", 0, 0},
                    MotionCase{"line_feed_also_returns", "AAA\nB", 0, 1},
                    MotionCase{"backspace", "AAA\bB", 2, 0},
                    MotionCase{"backspace_stops_at_margin", "A\b\b\b\rB", 0, 0},
                    MotionCase{"tab", "A\tB", 8, 0}, MotionCase{"second_tab", "A\t\tB", 16, 0},
                    MotionCase{"tab_stops_set", std::string("\x1b\x44\x03\x05\x00", 5) + "A\t\tB",
                               5, 0},
                    MotionCase{"absolute_position",
                               "A\x1b$\x0c\x00"
                               "B"s,
                               2, 0},
                    MotionCase{"relative_position_back",
                               "AAAA\x1b\\\xf4\xff"
                               "B",
                               3, 0},
                    MotionCase{"left_margin", "A\x1bl\x05\rB", 5, 0},
                    MotionCase{"bit_image_is_skipped_but_moves",
                               "A\x1bK\x06\x00"
                               "abcdef"
                               "B"s,
                               2, 0},
                    MotionCase{"nine_pin_image",
                               "A\x1b^\x00\x06\x00"
                               "abcdefghijkl"
                               "B"s,
                               2, 0},
                    MotionCase{"feed_216ths",
                               "A\x1bJ\x48"
                               "B",
                               1, 2},
                    MotionCase{"reverse_feed",
                               "A\n\x1bj\x24"
                               "B",
                               0, 0},
                    MotionCase{"vertical_tab_is_a_line_feed", "A\vB", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscpClipping, TextBeyondTheRightEdgeIsClippedAndNotWrapped) {
  const std::vector<Page> pages = run(std::string(120, 'x') + "\r\nY");
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].runs.size(), 2u);
  // 10 characters per inch from the left margin: the last one begins before 6 inches.
  const std::size_t fitting = std::size_t((6 - kMargin) * 10) + 1;
  // With the 0.17 inch margin this is 58 + 1 = 59: the 59th character starts at 5.97 inches, so it
  // is kept although it crosses the edge, and the other 61 are dropped.
  EXPECT_EQ(pages[0].runs[0].text.size(), fitting);
  EXPECT_EQ(text_of(pages[0].runs[1]), "Y");
  // Y stands one line down, so the text that did not fit took up no line of its own.
  EXPECT_NEAR(pages[0].runs[1].y_in, 1 / 6.0, 1e-9);
}

TEST(EscpRobustness, AStreamCutInsideAnEscapeSequencePrintsWhatCameBefore) {
  // The tails stop at different points: in counted image data (3 of 16 bytes), right after ESC,
  // before the inches of ESC C NUL, before the NUL of a tab list, and in the data of user
  // characters.
  for (const std::string& tail :
       {"\x1bK\x10\x00"
        "abc"s,
        std::string("\x1b"), std::string("\x1b\x43\x00", 3), std::string("\x1b\x44\x01\x02"),
        std::string("\x1b&\x00\x41\x42"
                    "abc",
                    8)}) {
    const std::vector<Page> pages = run("AB" + tail);
    ASSERT_EQ(pages.size(), 1u);
    // None of the tail's bytes may show up as text, not even the letters that were meant as data.
    ASSERT_EQ(pages[0].runs.size(), 1u);
    EXPECT_EQ(text_of(pages[0].runs[0]), "AB");
  }
}

TEST(EscpStreaming, HasNoPageLimitAndHandsOverEachPageWhenThePaperMovesPastIt) {
  std::size_t pages = 0;
  std::size_t printed = 0;
  // The callback only counts and lets each page go, so the test does not hold 150000 pages in
  // memory.
  EscpInterpreter interpreter({}, [&](Page&& page) {
    ++pages;
    printed += !page.blank();
  });
  for (int i = 0; i < 150000; ++i) interpreter.feed("X\f");
  EXPECT_EQ(pages, 150000u);  // each card as soon as its form feed is read
  interpreter.feed("last");
  // No form feed follows "last", so its page is held back until finish().
  EXPECT_EQ(pages, 150000u);
  interpreter.finish();
  EXPECT_EQ(pages, 150001u);
  EXPECT_EQ(printed, 150001u);
  // Bytes fed after finish() are ignored; otherwise the form feed would hand over one more page.
  interpreter.feed("after the end\f");
  EXPECT_EQ(pages, 150001u);
}

// The text of every page, to compare two interpretations.
std::vector<std::string> page_texts(const std::vector<Page>& pages) {
  // Besides the text, each entry holds position, cell width and style, so a difference in any of
  // these shows up. std::to_string() writes six decimals, which hides rounding differences smaller
  // than that.
  std::vector<std::string> out;
  for (const Page& page : pages) {
    std::string text;
    for (const TextRun& r : page.runs) {
      text += text_of(r) + "@" + std::to_string(r.x_in) + "," + std::to_string(r.y_in) + "," +
              std::to_string(r.cell_width_in) + (r.style.bold ? "b" : "") +
              (r.style.italic ? "i" : "") + (r.style.underline ? "u" : "") + ";";
    }
    for (const GraphicCell& g : page.graphics) {
      text += std::to_string(g.code) + "@" + std::to_string(g.x_in) + "," + std::to_string(g.y_in) +
              ";";
    }
    out.push_back(text);
  }
  return out;
}

TEST(EscpStreaming, AStreamCutAnywhereIntoPiecesPrintsAsTheWholeStream) {
  // Escape sequences of every kind of length: fixed, counted bit image, NUL-ended list, ESC C.
  const std::string stream = std::string(preview_test::kSetupCodes) + "AB\x1b" + "E" + "bold" +
                             std::string("\x1bK\x03\x00\x01\x02\x03", 7) + "CD" +
                             std::string(
                                 "\x1b"
                                 "D\x04\x08\x00",
                                 5) +
                             "\tEF\r\n" +
                             std::string(
                                 "\x1b"
                                 "C\x00\x02",
                                 4) +
                             "\x1b-1under\x1b-0" + "\xc4\xc4\xb3\f" + "\x1bt\x00\xc1\xc2" +
                             "\x1b@plain\n";
  const std::vector<std::string> whole = page_texts(interpret(stream, {}));
  // The form feed ends the first page and finish() hands over the second, which holds "plain".
  ASSERT_EQ(whole.size(), 2u);
  // The first piece takes every length from 0 up and the rest follows in pieces of 1 to 7 bytes,
  // so each sequence is cut at each of its bytes, and with short pieces several times over. The
  // interpreter has to keep an unfinished sequence until its remaining bytes arrive.
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    for (std::size_t first = 0; first < stream.size(); ++first) {
      std::vector<Page> pages;
      EscpInterpreter interpreter({}, [&](Page&& page) { pages.push_back(std::move(page)); });
      // With `first` at 0 this feeds an empty piece, which must change nothing.
      interpreter.feed(std::string_view(stream).substr(0, first));
      for (std::size_t i = first; i < stream.size(); i += piece) {
        // substr() shortens the last piece to what is left of the stream.
        interpreter.feed(std::string_view(stream).substr(i, piece));
      }
      interpreter.finish();
      ASSERT_EQ(page_texts(pages), whole) << "first piece " << first << ", then " << piece;
    }
  }
}

struct WideCase {
  const char* name;
  std::string bytes;
  // Lines are counted by their place on the paper: 60 characters, a carriage return and 60 more
  // overprint one line and count once.
  std::uint64_t lines;
  // A card counts once, however many of its lines are too wide: 70 and 90 characters on the first
  // card and 60 on the second make 3 lines on 2 cards.
  std::uint64_t cards;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class EscpWideLines : public testing::TestWithParam<WideCase> {};

TEST_P(EscpWideLines, CountsTheLinesThatRunPastTheRightEdge) {
  // The pages are not needed here, only the report, which is read after finish() because none of
  // the streams ends its last line.
  EscpInterpreter interpreter({}, [](Page&&) {});
  interpreter.feed(GetParam().bytes);
  interpreter.finish();
  EXPECT_EQ(interpreter.report().wide_lines, GetParam().lines);
  EXPECT_EQ(interpreter.report().wide_cards, GetParam().cards);
}

// 58 characters of 10 cpi fit beside the 0.17 inch margin of a 6 inch card (5.97 inches);
// condensed, 99 (5.945 inches).
INSTANTIATE_TEST_SUITE_P(
    Cases, EscpWideLines,
    testing::Values(
        WideCase{"fitting", std::string(58, 'x') + "\r\n" + std::string(58, 'y'), 0, 0},
        WideCase{"one_character_too_many", std::string(59, 'x'), 1, 1},
        WideCase{"blanks_past_the_edge_show_nothing", std::string(58, 'x') + "   ", 0, 0},
        WideCase{"a_frame_past_the_edge", std::string(58, ' ') + "\xc4", 1, 1},
        WideCase{"two_lines_on_two_cards",
                 std::string(70, 'x') + "\r\n" + std::string(90, 'x') + "\f" +
                     std::string(60, 'x') + "\r" + std::string(60, 'x'),
                 3, 2},
        WideCase{"condensed_lines_of_97_fit",
                 std::string(preview_test::kSetupCodes) + std::string(97, 'x') + "\r\n" +
                     std::string(97, 'y'),
                 0, 0},
        WideCase{"condensed_lines_of_100_do_not",
                 "\x0f" + std::string(100, 'x') + "\r\n" + std::string(100, 'y'), 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscpRobustness, RandomBytesGivePagesInsideTheirBounds) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated. The values are
  // taken with % because the standard fixes the output of mt19937 but not that of the library's
  // distributions.
  std::mt19937 random(20240611);
  // Mostly the bytes that matter to the printer, so that long escape sequences occur.
  const std::string interesting =
      "\x1b\x1b\x1b\x0a\x0c\x0d\x08\x09\x0e\x0f\x12\x14\x00\x01\x02\x30"
      "\x33\x43\x4b\x4c\x2a\x5e\x44\x40\x74\x36\x8d\x9b\xc4\xff"s;
  PreviewSettings settings;
  for (int round = 0; round < 3000; ++round) {
    // From 0 to 2047 bytes, so the empty stream can occur too.
    std::string bytes(random() % 2048, '\0');
    for (char& b : bytes) {
      // About one byte in three comes from the list, where ESC stands three times to make it more
      // frequent; the others are spread over all 256 values.
      b = random() % 3 == 0 ? interesting[random() % interesting.size()] : char(random() % 256);
    }
    settings.card_length = int(random() % 40);  // 0 included: taken as 1
    const std::vector<Page> pages = interpret(bytes, settings);
    // A loose upper limit against runaway paper movement: no more than 255 pages for each byte,
    // plus the last page. For 2047 bytes that is 521986.
    ASSERT_LE(pages.size(), bytes.size() * 255 + 1);
    for (const Page& page : pages) {
      for (const TextRun& r : page.runs) {
        ASSERT_FALSE(r.text.empty());
        ASSERT_GE(r.x_in, 0);
        // Only the start of a run has to lie on the page; its last character may cross the right
        // edge.
        ASSERT_LT(r.x_in, page.width_in);
        ASSERT_GE(r.y_in, 0);
        ASSERT_LT(r.y_in, page.height_in);
        ASSERT_GT(r.cell_width_in, 0);
      }
      for (const GraphicCell& g : page.graphics) {
        ASSERT_LT(g.x_in, page.width_in);
        ASSERT_LT(g.y_in, page.height_in);
        // 176 to 223 is the graphic part of code page 437: shades, line characters and blocks. Any
        // other code belongs in a text run.
        ASSERT_GE(g.code, 176);
        ASSERT_LE(g.code, 223);
      }
    }
  }
}

}  // namespace
}  // namespace card_preview
