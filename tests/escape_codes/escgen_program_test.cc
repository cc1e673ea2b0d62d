// The escape-code utility run in-process: a scripted keyboard, the screen model and a
// directory of its own per test.

#include "escape_codes/escgen_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "dos/console.h"
#include "platform/error_stop.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/temp_dir.h"

namespace escape_codes {
namespace {

namespace fs = std::filesystem;

// Each test types a whole session in advance, runs the program on it in-process and then checks
// what is left: the status, the screen and the files in a temporary directory. Every run() gets a
// new keyboard and console, but the directory lasts for the whole test, so old files can be put
// there first or a second run made over the first one's output. An error stop becomes -1 plus its
// text, which lets a test go on to check the files after a failure.
class EscgenRun : public testing::Test {
 protected:
  // Runs the program on the typed text; the status, or -1 after an error stop.
  int run(std::string_view typed) {
    // Starts from an empty script, so keys an earlier run left unread cannot reach this one.
    keys_ = test_support::ScriptedKeys();
    keys_.type(typed);
    console_ = std::make_unique<dos::Console>(keys_);
    try {
      return run_escgen(*console_, dir_);
    } catch (const platform::ErrorStop& stop) {
      stop_message_ = stop.what();
      return -1;
    }
  }

  // Valid only once a console exists: before the first run console_ is null.
  const dos::Screen& screen() const { return console_->screen(); }

  test_support::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
  test_support::ScriptedKeys keys_;
  std::unique_ptr<dos::Console> console_;
  std::string stop_message_;
};

TEST_F(EscgenRun, WritesBothFilesByteForByte) {
  EXPECT_EQ(run("27 15 27 48\r27 64\r"), 0);
  EXPECT_EQ(temp_.read("escgen.zeb"), std::string("\x1b\x0f\x1b\x30", 4));
  EXPECT_EQ(temp_.read("reset.zeb"), std::string("\x1b\x40", 2));
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"escgen.zeb", "reset.zeb"}));
}

TEST_F(EscgenRun, ControlBytesAndZeroGoIntoTheFileUnchanged) {
  EXPECT_EQ(run("26 10 13 0 255\r\r"), 0);
  // The length is given because the fourth byte is zero: without it the string would end after
  // three bytes. 26, 10 and 13 are the values a text-mode write could treat specially.
  EXPECT_EQ(temp_.read("escgen.zeb"), std::string("\x1a\x0a\x0d\x00\xff", 5));
  // An empty answer still holds one empty token, which gives one zero byte, not an empty file.
  EXPECT_EQ(temp_.read("reset.zeb"), std::string(1, '\0'));
}

TEST_F(EscgenRun, ShowsTheExplanationAndBothPromptsInYellowOnBlue) {
  ASSERT_EQ(run("27 15 27 48\r27 64\r"), 0);
  const char* const expected[] = {
      "KIN-TOOLS",
      "",
      "ESCAPE CODE GENERATING PROGRAM",
      "",
      "This is a simple utility to create the files that contain escape codes.",
      "This program creates two files:",
      "",
      "ESCGEN.ZEB - Needs to contain the codes that change your printer to",
      "             compressed print and 8 lines per inch.  You may also want",
      "             to include the code to ignore paper out.",
      "",
      "             Example for an Epson: 27 15 27 48",
      "",
      "RESET.ZEB  - Contains the codes nessassary to make your printer print",
      "             normal.",
      "",
      "             Example for an Epson: 27 64",
      "",
      "NOTE: Only use decimal numbers and seperate them with a space",
      "",
      "Enter the codes for ESCGEN.ZEB? 27 15 27 48",
      "Enter the codes for RSET.ZEB? 27 64",
      "",
  };
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(screen().row_text_trimmed(row), expected[row - 1]) << "row " << row;
  }
  // The screen stays as it is at the end: cursor below the second answer.
  EXPECT_EQ(screen().row(), 23);
  EXPECT_EQ(screen().column(), 1);
  // Blank cells count too, so the colours must cover the whole screen and not just the printed
  // text. ASSERT ends the test at the first wrong cell instead of reporting up to 2000.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen().cell(row, column).foreground, dos::kYellow) << row << "," << column;
      ASSERT_EQ(screen().cell(row, column).background, dos::kBlue) << row << "," << column;
    }
  }
}

TEST_F(EscgenRun, ACommaAsksTheSameQuestionAgain) {
  temp_.write("escgen.zeb", "old");
  ASSERT_EQ(run("27,15\r27 15\r1,2\r\"1,2\"\r"), 0);
  // Six lines from row 21 on: the screen has scrolled up by two rows.
  EXPECT_EQ(screen().row_text_trimmed(1), "ESCAPE CODE GENERATING PROGRAM");
  // The six lines would fill rows 21 to 26 and leave the cursor on row 27 of 25, hence the shift
  // by two: this prompt moves from row 21 to 19, and row 25 is left empty.
  EXPECT_EQ(screen().row_text_trimmed(19), "Enter the codes for ESCGEN.ZEB? 27,15");
  EXPECT_EQ(screen().row_text_trimmed(20), "Redo from start");
  EXPECT_EQ(screen().row_text_trimmed(21), "Enter the codes for ESCGEN.ZEB? 27 15");
  EXPECT_EQ(screen().row_text_trimmed(22), "Enter the codes for RSET.ZEB? 1,2");
  EXPECT_EQ(screen().row_text_trimmed(23), "Redo from start");
  EXPECT_EQ(screen().row_text_trimmed(24), "Enter the codes for RSET.ZEB? \"1,2\"");
  EXPECT_EQ(screen().row_text_trimmed(25), "");
  EXPECT_EQ(temp_.read("escgen.zeb"), "\x1b\x0f");
  // Quotes let the comma through, but the number ends at it, so "1,2" is one token worth 1.
  EXPECT_EQ(temp_.read("reset.zeb"), "\x01");
}

TEST_F(EscgenRun, BadValueInTheFirstAnswerTouchesNeitherFile) {
  temp_.write("escgen.zeb", "old setup");
  temp_.write("reset.zeb", "old reset");
  // 27 is a good value, yet it is not written either: the whole answer is converted before its
  // file is touched.
  EXPECT_EQ(run("27 256\r27 64\r"), -1);
  EXPECT_EQ(stop_message_.rfind("Illegal function call", 0), 0u) << stop_message_;
  EXPECT_EQ(temp_.read("escgen.zeb"), "old setup");
  EXPECT_EQ(temp_.read("reset.zeb"), "old reset");
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"escgen.zeb", "reset.zeb"}));
}

TEST_F(EscgenRun, BadValueInTheSecondAnswerKeepsTheResetFile) {
  temp_.write("escgen.zeb", "old setup");
  temp_.write("reset.zeb", "old reset");
  // The first file is already replaced when the second answer is converted, so only the reset file
  // keeps its old content. 40000 is beyond the 16-bit range and gives Overflow, where 256 gives
  // Illegal function call.
  EXPECT_EQ(run("27 15\r27 40000\r"), -1);
  EXPECT_EQ(stop_message_.rfind("Overflow", 0), 0u) << stop_message_;
  EXPECT_NE(stop_message_.find("RESET.ZEB"), std::string::npos) << stop_message_;
  EXPECT_EQ(temp_.read("escgen.zeb"), "\x1b\x0f");
  EXPECT_EQ(temp_.read("reset.zeb"), "old reset");
}

TEST_F(EscgenRun, BadValueWithNoEarlierFilesLeavesNoFile) {
  EXPECT_EQ(run("-1\r27\r"), -1);
  EXPECT_EQ(stop_message_.rfind("Illegal function call", 0), 0u) << stop_message_;
  EXPECT_TRUE(temp_.names().empty());
}

TEST_F(EscgenRun, AShorterSecondRunReplacesTheFilesWhole) {
  ASSERT_EQ(run("27 15 27 48 1 2 3\r27 64 27 64\r"), 0);
  // Seven bytes shrink to one and four to one, so any old bytes left past the new end would show.
  ASSERT_EQ(run("27\r\r"), 0);
  EXPECT_EQ(temp_.read("escgen.zeb"), "\x1b");
  EXPECT_EQ(temp_.read("reset.zeb"), std::string(1, '\0'));
}

TEST_F(EscgenRun, ReplacesExistingFilesUnderTheirOwnLetterCase) {
  temp_.write("ESCGEN.ZEB", "old setup bytes");
  temp_.write("Reset.Zeb", "old reset bytes");
  ASSERT_EQ(run("27 15\r27 64\r"), 0);
  // On a case-sensitive file system, writing under fixed lower-case names would leave four files
  // here.
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"ESCGEN.ZEB", "Reset.Zeb"}));
  EXPECT_EQ(temp_.read("ESCGEN.ZEB"), "\x1b\x0f");
  EXPECT_EQ(temp_.read("Reset.Zeb"), "\x1b\x40");
}

TEST_F(EscgenRun, EndOfInputDuringAnAnswerWritesNothing) {
  temp_.write("escgen.zeb", "old setup");
  keys_ = test_support::ScriptedKeys();
  // The second answer has no Enter. The first is complete, yet its file stays old, because both
  // answers are read before either file is written.
  keys_.type("27 15\r27 6");
  console_ = std::make_unique<dos::Console>(keys_);
  EXPECT_THROW(run_escgen(*console_, dir_), dos::EndOfInput);
  EXPECT_EQ(temp_.read("escgen.zeb"), "old setup");
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"escgen.zeb"}));
}

TEST_F(EscgenRun, AnAnswerLongerThan255CharactersIsRefusedWithABeep) {
  // 128 values "1 " make 256 characters: the last one is refused.
  std::string typed;
  for (int i = 0; i < 128; ++i) typed += "1 ";
  // The limit of 255 falls after the last "1", so only the final blank is refused and all 128
  // values remain. That blank would be dropped from the answer anyway, so the beep is what reveals
  // the limit. The second Enter gives an empty reset answer.
  ASSERT_EQ(run(typed + "\r\r"), 0);
  EXPECT_EQ(screen().beeps(), 1);
  EXPECT_EQ(temp_.read("escgen.zeb"), std::string(128, '\x01'));
}

TEST_F(EscgenRun, AReadOnlyDirectoryStopsNamingTheFile) {
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // A user such as root can write despite the mode bits, and the run would then succeed.
  if (access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(run("27 15\r27 64\r"), -1);
  EXPECT_NE(stop_message_.find("escgen.zeb"), std::string::npos) << stop_message_;
  EXPECT_NE(stop_message_.find("Permission denied"), std::string::npos) << stop_message_;
  EXPECT_TRUE(temp_.names().empty());
}

}  // namespace
}  // namespace escape_codes
