// The escape-code utility as a user meets it: build/escgen in an 80x25 terminal, a directory
// of its own per test, and the two code files it leaves there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Each prompt ends in a space, which puts the waiting cursor one column past it: 32 characters
// give column 33, and the 30 of the second prompt give column 31.
constexpr std::string_view kSetupPrompt = "Enter the codes for ESCGEN.ZEB? ";
constexpr std::string_view kResetPrompt = "Enter the codes for RSET.ZEB? ";

class Escgen : public testing::Test {
 protected:
  // The program runs inside the temporary directory, so the files it leaves can be checked through
  // `temp_`. A piped standard input lets a test end the input in the middle of a question.
  std::unique_ptr<PtySession> start(bool stdin_from_pipe = false) {
    LaunchOptions options;
    options.working_directory = dir_;
    options.stdin_from_pipe = stdin_from_pipe;
    return std::make_unique<PtySession>(ESCGEN_BINARY, options);
  }

  test_support::TempDir temp_;
  // Members are initialised in declaration order, so this must stay below `temp_`, whose path it
  // copies.
  const fs::path dir_ = temp_.path();
};

TEST_F(Escgen, AsksBothQuestionsAndWritesTheFiles) {
  auto s = start();
  ASSERT_TRUE(s->wait_for_text_at(21, 1, kSetupPrompt));
  ASSERT_TRUE(s->wait_for_cursor(21, 33));
  EXPECT_EQ(s->row_text(1), "KIN-TOOLS");
  EXPECT_EQ(s->row_text(3), "ESCAPE CODE GENERATING PROGRAM");
  EXPECT_EQ(s->row_text(12), "             Example for an Epson: 27 15 27 48");
  EXPECT_EQ(s->row_text(19), "NOTE: Only use decimal numbers and seperate them with a space");
  EXPECT_EQ(s->row_text(20), "");
  // Two opposite corners stand for the whole 80x25 screen: the colours must reach cells that hold
  // no text too.
  EXPECT_TRUE(s->cell(1, 1).is_bright_yellow_on_blue());
  EXPECT_TRUE(s->cell(25, 80).is_bright_yellow_on_blue());

  s->type("27 15 27 48\r");
  ASSERT_TRUE(s->wait_for_text_at(22, 1, kResetPrompt));
  ASSERT_TRUE(s->wait_for_cursor(22, 31));
  s->type("27 64\r");
  ASSERT_TRUE(s->wait_for_exit_code(0));

  // Each decimal number becomes one byte: 27 is 1b, 15 is 0f and 48 is 30 in hexadecimal.
  EXPECT_EQ(temp_.read("escgen.zeb"), std::string("\x1b\x0f\x1b\x30", 4));
  EXPECT_EQ(temp_.read("reset.zeb"), std::string("\x1b\x40", 2));
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"escgen.zeb", "reset.zeb"}));
  // The screen is left as it was, both answers still shown.
  EXPECT_EQ(s->row_text(21), "Enter the codes for ESCGEN.ZEB? 27 15 27 48");
  EXPECT_EQ(s->row_text(22), "Enter the codes for RSET.ZEB? 27 64");
  EXPECT_EQ(s->row_text(1), "KIN-TOOLS");
}

TEST_F(Escgen, EditingKeysAndTerminalSequencesDoNotEndUpInTheAnswer) {
  auto s = start();
  ASSERT_TRUE(s->wait_for_text_at(21, 1, kSetupPrompt));
  // The backspace removes the 8, so 28 becomes 2 and then 27. The arrow and function keys must add
  // nothing, or their sequences would show up in the row and in the file.
  s->type("28");
  s->type(keys::kBackspace);
  s->type("7");
  s->type(keys::kLeft);
  s->type(keys::kF5);
  s->type(keys::kShiftF5);
  s->type(" 15\r");
  ASSERT_TRUE(s->wait_for_text_at(22, 1, kResetPrompt));
  EXPECT_EQ(s->row_text(21), "Enter the codes for ESCGEN.ZEB? 27 15");
  s->type("\r");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(temp_.read("escgen.zeb"), "\x1b\x0f");
  // An empty answer still writes one NUL byte. The count constructor is needed because a plain
  // "\0" literal would compare as an empty string.
  EXPECT_EQ(temp_.read("reset.zeb"), std::string(1, '\0'));
}

TEST_F(Escgen, ACommaGetsRedoFromStartAndTheSameQuestion) {
  auto s = start();
  ASSERT_TRUE(s->wait_for_text_at(21, 1, kSetupPrompt));
  s->type("27,15\r");
  ASSERT_TRUE(s->wait_for_row(22, "Redo from start"));
  // The message takes row 22, so the repeated question lands on row 23 instead of 21.
  ASSERT_TRUE(s->wait_for_text_at(23, 1, kSetupPrompt));
  s->type("27 15\r27 64\r");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(temp_.read("escgen.zeb"), "\x1b\x0f");
  EXPECT_EQ(temp_.read("reset.zeb"), "\x1b\x40");
}

TEST_F(Escgen, ABadValueInTheSecondAnswerStopsAfterTheSetupFile) {
  temp_.write("ESCGEN.ZEB", "old setup");
  temp_.write("RESET.ZEB", "old reset");
  auto s = start();
  ASSERT_TRUE(s->wait_for_text_at(21, 1, kSetupPrompt));
  // 256 is one more than a byte can hold. The first answer is valid and its file is written before
  // the second is rejected, so only the reset file keeps its old content.
  s->type("27 15\r27 256\r");
  ASSERT_TRUE(s->wait_for_text("Illegal function call"));
  ASSERT_TRUE(s->wait_for_text("Hit any key to return to system"));
  // Without this pause, a program about to exit by itself could still count as running.
  s->settle();
  EXPECT_TRUE(s->running()) << "the stop waits for a key";
  s->type("x");
  ASSERT_TRUE(s->wait_for_exit_code(1));
  // The existing upper-case files are the ones written or kept, no lower-case twins.
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"ESCGEN.ZEB", "RESET.ZEB"}));
  EXPECT_EQ(temp_.read("ESCGEN.ZEB"), "\x1b\x0f");
  EXPECT_EQ(temp_.read("RESET.ZEB"), "old reset");
}

TEST_F(Escgen, AValueBeyondTheIntegerRangeStopsWithOverflow) {
  temp_.write("escgen.zeb", "old setup");
  auto s = start();
  ASSERT_TRUE(s->wait_for_text_at(21, 1, kSetupPrompt));
  // 40000 is above 32767, the largest signed 16-bit integer, so it gives a different error from
  // 256. Being in the first answer, it stops the run before either file is touched.
  s->type("40000\r27 64\r");
  ASSERT_TRUE(s->wait_for_text("Overflow"));
  ASSERT_TRUE(s->wait_for_text("Hit any key to return to system"));
  s->type("\r");
  ASSERT_TRUE(s->wait_for_exit_code(1));
  EXPECT_EQ(temp_.read("escgen.zeb"), "old setup");
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"escgen.zeb"}));
}

TEST_F(Escgen, EndOfInputWhileAskingStopsWithoutWriting) {
  auto s = start(/*stdin_from_pipe=*/true);
  ASSERT_TRUE(s->wait_for_text_at(21, 1, kSetupPrompt));
  s->type("27 15\r27");
  // The input may close only once the second question is up. The first answer is complete by then,
  // so an empty directory shows that nothing is written until both answers are in.
  ASSERT_TRUE(s->wait_for_text_at(22, 1, kResetPrompt));
  s->close_input();
  ASSERT_TRUE(s->wait_for_exit_code(1));
  EXPECT_TRUE(temp_.names().empty());
}

}  // namespace
}  // namespace e2e
