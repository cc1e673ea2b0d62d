/*
 * Answers console questions with scripted keys, then checks both the value returned and the text
 * left on the screen. The keys are queued before the question is asked, because it reads until it
 * has its answer and throws dos::EndOfInput when they run out. Screen rows count from 1, and a
 * refused answer is followed by a "Redo from start" row and the question again.
 */
#include "basic/questions.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_keys.h"

namespace {

using dos::Console;
using test_support::ScriptedKeys;

struct QuestionsTest : ::testing::Test {
  test_support::ScriptedKeys keys;
  // The order of these members matters: console is built on keys, and screen is a reference taken
  // from console.
  Console console{keys};
  dos::Screen& screen = console.screen();
};

TEST_F(QuestionsTest, ReadLineEchoesEditsAndEndsAtEnter) {
  keys.type("abx");
  keys.type("\x08");
  keys.press(dos::extended_key(dos::scan::kLeft));  // ignored
  keys.type("c\r");
  EXPECT_EQ(basic::read_line(console), "abc");
  EXPECT_EQ(screen.row_text_trimmed(1), "abc");
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);
}

TEST_F(QuestionsTest, ReadLineTakesLineFeedAsEnterAndDeletesWithDel) {
  keys.type("ab\x7f\n");
  EXPECT_EQ(basic::read_line(console), "a");
}

TEST_F(QuestionsTest, ReadLineRefusesKeysPastTheLimitWithABeep) {
  keys.type(std::string(257, 'x') + "\r");
  EXPECT_EQ(basic::read_line(console).size(), 255u);
  // The line holds 255 characters, so 257 keys leave two refused, one beep for each; Enter still
  // ends the full line.
  EXPECT_EQ(screen.beeps(), 2);
}

TEST_F(QuestionsTest, ReadLineAtEndOfInputThrows) {
  keys.type("12");
  EXPECT_THROW(basic::read_line(console), dos::EndOfInput);
}

TEST_F(QuestionsTest, AskKeyDropsOtherKeysAndEchoesTheAcceptedOne) {
  keys.type("x5");
  keys.press(dos::extended_key(dos::scan::kF1));
  keys.type("y");
  EXPECT_EQ(basic::ask_key(console, "Pause? ", "YyNn"), "y");
  EXPECT_EQ(screen.row_text_trimmed(1), "Pause? y");
  // The refused x, 5 and F1 are used up, not left for the next question.
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(QuestionsTest, AskTextTrimsAndRedoesOnAComma) {
  keys.type("a,b\r  c:\\paf  \r");
  EXPECT_EQ(basic::ask_text(console, "Path"), "c:\\paf");
  EXPECT_EQ(screen.row_text_trimmed(1), "Path? a,b");
  EXPECT_EQ(screen.row_text_trimmed(2), "Redo from start");
  EXPECT_EQ(screen.row_text_trimmed(3), "Path?   c:\\paf");
}

TEST_F(QuestionsTest, AskNumberRedoesUntilOneAcceptableNumber) {
  keys.type("12X\r1 2\r150\r2.5\r");
  // 150 is a number but fails the test passed in, so it is refused like the two texts that do not
  // parse. Each refusal uses two rows, which puts the fourth question on row 7.
  float v = basic::ask_number(console, "Lines", [](float x) { return x < 100; });
  EXPECT_EQ(v, 2.5f);
  EXPECT_EQ(screen.row_text_trimmed(2), "Redo from start");
  EXPECT_EQ(screen.row_text_trimmed(4), "Redo from start");
  EXPECT_EQ(screen.row_text_trimmed(6), "Redo from start");
  EXPECT_EQ(screen.row_text_trimmed(7), "Lines? 2.5");
}

TEST_F(QuestionsTest, AskNumberTakesABlankLineAsZero) {
  keys.type("\r");
  EXPECT_EQ(basic::ask_number(console, "RIN"), 0);
}

}  // namespace
