/*
 * Checks the configuration dialogue by typing a script of keys into a simulated DOS console, then
 * comparing the text left on the screen, the answers returned and the option string built from
 * them. The whole script is queued before the dialogue starts, so a test has to foresee which
 * question takes which key: path and number answers end with Enter, while letter, port and
 * replacement questions take a single key. Where a test checks that no keys remain, it shows that
 * the questions used up the script exactly. The last test also reads back the option file that a
 * full run writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_printer/option_file.h"
#include "dos/console.h"
#include "tests/card_printer/settings_print.h"
#include "tests/support/scripted_keys.h"
#include "tests/zeb/zeb_test_rig.h"
#include "zeb/config_dialogue.h"

namespace {

using Settings = card_printer::CardSettings;

class ZebDialogue : public testing::Test {
 protected:
  zeb::DialogueAnswers ask() { return zeb::ask_configuration(console); }
  std::string row(int r) const { return console.screen().row_text_trimmed(r); }
  // Types the answers up to and including the alternate-character question.
  void type_first_answers(std::string_view alternate = "n") {
    // Only the path needs Enter. An Enter typed after one of the three letters would be left for
    // the next question.
    keys.type("c:\\paf\\data\r");
    keys.type("y");
    keys.type("N");
    // With "y" or "Y" here the eight replacement questions come next, before the port, so the
    // caller has to type eight more keys first.
    keys.type(alternate);
  }

  test_support::ScriptedKeys keys;
  // Built from `keys`, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  dos::Console console{keys};
};

// Text that starts at column 1 and has `text` again at `column`.
std::string at_columns(std::string left, int column, std::string right) {
  // Pads to one column short of the target. With column 43, a question and answer of 35 characters
  // grow to 42, and `right` starts at 43. A `left` longer than that would be cut.
  left.resize(static_cast<std::size_t>(column - 1), ' ');
  return left + right;
}

// Fixes the full layout. The screen keeps each letter as it was typed ("y", "N"), while the
// settings hold capitals.
TEST_F(ZebDialogue, ScreenOfAWholeDialogue) {
  type_first_answers();
  keys.type("1");
  keys.type("32\r");
  keys.type("Y");
  keys.type("16\r");
  keys.type("1\r");
  zeb::DialogueAnswers a = ask();
  EXPECT_EQ(keys.remaining(), 0u);

  const std::vector<std::string> expected = {
      "Enter the path that contains PAF.  Example c:\\paf\\data ? c:\\paf\\data",
      "",
      "Do you want to pause between cards? y",
      "",
      "Do you wish to use FORM FEED's?  *** Warning *** You must use ESCGEN to set",
      "the form length otherwise a full sheet of paper will be advanced. N",
      "",
      "Some printers are not set up to use graphic lines (these printers print",
      "italic B's and D's insted).  Do you wish to use the alternate character",
      "set?  n",
      "",
      "Which printer port do you want to use (1 or 2)? 1",
      "",
      "How many lines are their on a card?  (a 4X6 card printing at 8 lines per",
      "inch is 32).  ? 32",
      "",
      "Do you want single feed cards to autoload? Y",
      "",
      "How many carriage returns do you wish to issue to bring the card to TOF? 16",
      "",
      "What column do you wish to start printing in (1 is first column)? 1",
  };
  // Screen rows count from 1 and the vector from 0, so expected[0] is row 1 and the 21 entries end
  // at row 21.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(row(static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
  }
  // The Enter after the last answer moves the cursor to the start of the row below the 21
  // compared.
  EXPECT_EQ(console.screen().row(), 22);
  EXPECT_EQ(console.screen().column(), 1);

  // The letters in capitals, whatever the screen shows.
  EXPECT_EQ(
      a.settings,
      (Settings{
          .data_path = "c:\\paf\\data", .alternate = 'N', .autofeed = 'Y', .autofeed_count = 16}));
  // Answering "n" to the alternate set skips the replacement questions, yet the eight characters
  // are still filled in.
  EXPECT_EQ(a.replacement_characters, ",,'''-, ");
  // The path is put in capitals, and a number takes two places: offset 0 becomes "O 0" and count
  // 16 becomes "A16".
  EXPECT_EQ(zeb::build_option_string(a.settings), "<C:\\PAF\\DATA> WYFNGNP1L32O 0A16");
}

// A refused key is neither echoed nor kept for the next question. At the port question "5", "0"
// and "X" are passed over and "4" is taken, although the text offers only 1 or 2.
TEST_F(ZebDialogue, KeyQuestionsIgnoreOtherKeys) {
  keys.type("p\r");
  keys.type("X5\r");
  keys.press(dos::extended_key(dos::scan::kF1));
  keys.type("n");  // pause
  keys.type("Xq");
  keys.type("y");  // form feed
  keys.type("X ");
  keys.type("N");  // alternate characters
  keys.type("50X");
  keys.type("4");  // port
  keys.type("8\r");
  keys.type("Xn");  // autofeed: no count question follows
  keys.type("12\r");
  zeb::DialogueAnswers a = ask();
  EXPECT_EQ(keys.remaining(), 0u);
  // Fields not named here must equal the defaults of CardSettings. The offset is the column less
  // one, so column 12 gives 11.
  EXPECT_EQ(a.settings, (Settings{.data_path = "p",
                                  .pause = 'N',
                                  .form_feed = 'Y',
                                  .alternate = 'N',
                                  .port = "4",
                                  .card_length = 8,
                                  .left_offset = 11}));
  EXPECT_EQ(row(3), "Do you want to pause between cards? n");
  EXPECT_EQ(row(12), "Which printer port do you want to use (1 or 2)? 4");
  EXPECT_EQ(row(17), "Do you want single feed cards to autoload? n");
  // Without the count question the last question moves up two rows, from row 21 in the full
  // dialogue to row 19.
  EXPECT_EQ(row(18), "");
  EXPECT_EQ(row(19), "What column do you wish to start printing in (1 is first column)? 12");
  EXPECT_EQ(zeb::build_option_string(a.settings), "<P> WNFYGNP4L 8O11AN");
}

// A comma, "<" or ">" in the path answer: asked again. "<" and ">" would end the path in ZEB.CFG
// and let the rest of the answer be read as option codes (the cards would go to port 5 of
// "data> P5 L3" though port 1 is answered).
TEST(ZebDialoguePath, APathWithACommaOrAnAngleBracketIsAskedAgain) {
  for (const std::string refused : {"c:\\a,b", "data> P5 L3", "<data", "da<ta>"}) {
    SCOPED_TRACE(refused);
    test_support::ScriptedKeys keys;
    dos::Console console{keys};
    // The blanks around the second path show on the screen but are gone from the stored path.
    keys.type(refused + "\r  c:\\paf  \r");
    keys.type("yNn1");
    keys.type("32\rn1\r");
    zeb::DialogueAnswers a = zeb::ask_configuration(console);
    EXPECT_EQ(a.settings.data_path, "c:\\paf");
    EXPECT_EQ(a.settings.port, "1");
    EXPECT_EQ(zeb::build_option_string(a.settings), "<C:\\PAF> WYFNGNP1L32O 0AN");
    const auto row = [&](int r) { return console.screen().row_text_trimmed(r); };
    EXPECT_EQ(row(1), "Enter the path that contains PAF.  Example c:\\paf\\data ? " + refused);
    EXPECT_EQ(row(2), "Redo from start");
    EXPECT_EQ(row(3), "Enter the path that contains PAF.  Example c:\\paf\\data ?   c:\\paf");
  }
}

struct NumberCase {
  std::string card_length;     // typed lines, each ended by Enter
  std::string autofeed_count;  // "" when the autofeed answer is N
  std::string column;
  // How many "Redo from start" lines the three number questions leave together.
  int redo_count;
  // The settings expected at the end; `offset` is the accepted column less one.
  float length, count, offset;
};

// Whole numbers only: the length runs from 1 to 99, the count from 0 to 99 and the column from 1
// to 100. In the third case the count refuses 100, -1 and 0.5 and the column refuses 0, 101, -3
// and 1.5, which makes seven redos; column 7 then gives offset 6.
TEST_F(ZebDialogue, NumbersOutsideTheirRangeAreAskedAgain) {
  const std::vector<NumberCase> cases = {
      {"32\r", "16\r", "1\r", 0, 32, 16, 0},
      {"100\r0\r-1\r2.5\rabc\r99\r", "0\r", "100\r", 5, 99, 0, 99},
      {"1\r", "100\r-1\r0.5\r99\r", "0\r101\r-3\r1.5\r7\r", 7, 1, 99, 6},
      {"\r8\r", "\r", "\r5\r", 2, 8, 0, 4},  // a blank answer is 0
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.card_length + "|" + c.autofeed_count + "|" + c.column);
    // Each case has its own keys and console, so neither leftover keys nor old redo lines reach
    // the next case.
    test_support::ScriptedKeys case_keys;
    dos::Console case_console{case_keys};
    case_keys.type("p\ryNn1");
    case_keys.type(c.card_length);
    case_keys.type(c.autofeed_count.empty() ? "n" : "y");
    case_keys.type(c.autofeed_count);
    case_keys.type(c.column);
    zeb::DialogueAnswers a = zeb::ask_configuration(case_console);
    EXPECT_EQ(case_keys.remaining(), 0u);
    EXPECT_EQ(a.settings, (Settings{.data_path = "p",
                                    .alternate = 'N',
                                    .card_length = c.length,
                                    .autofeed = c.autofeed_count.empty() ? 'N' : 'Y',
                                    .autofeed_count = c.count,
                                    .left_offset = c.offset}));
    // Counted from the final screen, so a new case must leave all its redo lines visible there.
    int redos = 0;
    for (int r = 1; r <= dos::kScreenRows; ++r) {
      if (case_console.screen().row_text_trimmed(r) == "Redo from start") ++redos;
    }
    EXPECT_EQ(redos, c.redo_count);
  }
}

TEST_F(ZebDialogue, ReplacementQuestionsFollowEachOtherInPrintZones) {
  type_first_answers("Y");
  // One key for each question, without Enter. The order of the keys is the order of the questions
  // and of the characters in the result.
  keys.type(",,'''-, ");
  keys.type("1");
  keys.type("32\rn1\r");
  zeb::DialogueAnswers a = ask();
  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_EQ(a.replacement_characters, ",,'''-, ");
  EXPECT_EQ(row(10), "set?  Y");
  EXPECT_EQ(row(11), "");
  EXPECT_EQ(row(12), at_columns("Replace \xDA with (Suggest a comma)? ,", 43,
                                "Replace \xBF with (Suggest a comma)? ,"));
  EXPECT_EQ(row(13), at_columns("Replace \xC0 with (Suggest a ')? '", 43,
                                "Replace \xD9 with (Suggest a ')? '"));
  EXPECT_EQ(row(14), at_columns("Replace \xB3 with (Suggest a ')? '", 43,
                                "Replace \xC4 with (Suggest a -)? -"));
  EXPECT_EQ(row(15), at_columns("Replace \xC2 with (Suggest a comma)? ,", 43,
                                "Replace space with (Use a space!)?"));
  // The trimmed row cannot show a blank answer. The question fills columns 43 to 76 and a blank
  // follows, so the answer stands in column 78.
  EXPECT_EQ(console.screen().cell(15, 78).character, ' ');
  EXPECT_EQ(row(16), "");
  EXPECT_EQ(row(17), "Which printer port do you want to use (1 or 2)? 1");
  EXPECT_EQ(zeb::build_option_string(a.settings), "<C:\\PAF\\DATA> WYFNGYP1L32O 0AN");
}

// Enter, Up, escape, delete, tab and the zero byte are passed over. The eight bytes taken are a,
// B, ~, the space, 0x81, 0xFF, + and =, so the "2" that follows reaches the port question.
TEST_F(ZebDialogue, ReplacementQuestionsTakeOnlyOnePrintableByte) {
  type_first_answers("y");
  keys.press("\r");
  keys.press(dos::extended_key(dos::scan::kUp));
  keys.press(std::string(1, '\x1b'));
  keys.press(std::string(1, '\x7f'));
  keys.type("a");
  keys.press(std::string(1, '\x09'));
  keys.type("B~ \x81\xFF");
  // The length is given explicitly because a string made from the literal "\0" would end at the
  // zero and be empty.
  keys.press(std::string(1, '\0'));
  keys.type("+=");
  keys.type("2");
  keys.type("32\rn1\r");
  zeb::DialogueAnswers a = ask();
  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_EQ(a.replacement_characters, "aB~ \x81\xFF+=");
  EXPECT_EQ(a.settings.port, "2");
}

struct BuildCase {
  card_printer::CardSettings answers;
  std::string option_string;
};

// Two characters are kept whatever is lost: 100 gives "00", 2.5 gives ".5" and -12 gives "12",
// while 8 is padded to " 8". With autofeed N the count is left out, so {'N', 16, 11} ends in
// "O11AN": the offset is written before the autofeed code although it comes last in the
// initialiser. The byte 0x81 is not changed by the capitals.
TEST(ZebOptionString, NumbersKeepTheLastTwoCharactersOfTheirText) {
  // The answers in the order of the option string: path, W, F, G, P, L, A, count, O.
  const std::vector<BuildCase> cases = {
      {{"C:\\PAF\\DATA", 'Y', 'N', 'N', "1", 32, 'Y', 16, 0}, "<C:\\PAF\\DATA> WYFNGNP1L32O 0A16"},
      {{"c:\\paf", 'Y', 'N', 'Y', "2", 8, 'N', 16, 11}, "<C:\\PAF> WYFNGYP2L 8O11AN"},
      {{"", 'N', 'Y', 'N', "3", 100, 'Y', 5, 99}, "<> WNFYGNP3L00O99A 5"},
      {{"m\x81ller", 'N', 'N', 'N', "4", 99, 'Y', 0, -1}, "<M\x81LLER> WNFNGNP4L99O-1A 0"},
      {{"x", 'N', 'N', 'N', "1", 2.5f, 'Y', -12, 0}, "<X> WNFNGNP1L.5O 0A12"},
  };
  for (const BuildCase& c : cases) {
    EXPECT_EQ(zeb::build_option_string(c.answers), c.option_string);
  }
}

TEST(ZebConfigDialogueRun, SetsTheReplacementCharactersAndWritesTheOptionFile) {
  zeb_test::TempDir dir;
  test_support::ScriptedKeys keys;
  dos::Console console{keys};
  keys.type("c:\\paf\\data\ryNn132\rY16\r1\r");
  // Starts with other text to show that the run overwrites it even when the alternate set is
  // declined.
  std::string replacement = "something else";
  std::string option_string =
      zeb::run_config_dialogue(console, replacement, dir.path() / "ZEB.CFG");
  EXPECT_EQ(option_string, "<C:\\PAF\\DATA> WYFNGNP1L32O 0A16");
  EXPECT_EQ(replacement, ",,'''-, ");
  // The first line is the returned string. The second keeps its trailing blank, which is the
  // eighth replacement character.
  EXPECT_EQ(zeb_test::read_file(dir.path() / "ZEB.CFG"),
            "<C:\\PAF\\DATA> WYFNGNP1L32O 0A16\r\n,,'''-, \r\n");
}

}  // namespace
