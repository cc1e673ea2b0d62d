/*
 * Copies files to a printer that records its bytes, then checks those bytes and the messages left
 * on a screen. The file is looked up in the given directory whatever its letter case, while a
 * message about a missing file repeats the name as it was asked for. The tests judge a failure by
 * the messages and the count.
 */
#include "platform/copy_command.h"

#include <gtest/gtest.h>

#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(CopyCommand, CopiesTheFileFoundInAnyCase) {
  test_support::TempDir dir;
  // The length is given because the text holds a NUL, where a plain literal would end.
  dir.write("escgen.zeb", std::string("\x1b\x0f\0\xff", 4));
  test_support::RecordingPrinter printer;
  printer.write("before");
  dos::Screen screen;
  // The cursor is left in the middle of row 12, so the message has to start on a new line, row 13.
  screen.locate(12, 13);
  screen.print("Printer must be turned on for the program to continue.");
  copy_file_to_printer("ESCGEN.ZEB", dir.path(), printer, screen);
  EXPECT_EQ(printer.bytes(), std::string("before\x1b\x0f\0\xff", 10));
  EXPECT_EQ(screen.row_text_trimmed(13), "        1 file(s) copied");
  EXPECT_EQ(screen.row(), 14);
  EXPECT_EQ(screen.column(), 1);
}

TEST(CopyCommand, MissingFileGivesTheDosMessages) {
  test_support::TempDir dir;
  test_support::RecordingPrinter printer;
  dos::Screen screen;
  copy_file_to_printer("reset.ZEB", dir.path(), printer, screen);
  EXPECT_EQ(printer.bytes(), "");
  EXPECT_EQ(screen.row_text_trimmed(1), "File not found - reset.ZEB");
  EXPECT_EQ(screen.row_text_trimmed(2), "        0 file(s) copied");
  EXPECT_EQ(screen.row(), 3);
}

TEST(CopyCommand, EmptyFileIsCopiedAndADirectoryIsNotFound) {
  test_support::TempDir dir;
  dir.write("RESET.ZEB", "");
  std::filesystem::create_directories(dir.path() / "ESCGEN.ZEB");
  test_support::RecordingPrinter printer;
  dos::Screen screen;
  copy_file_to_printer("reset.ZEB", dir.path(), printer, screen);
  copy_file_to_printer("ESCGEN.ZEB", dir.path(), printer, screen);
  EXPECT_EQ(screen.row_text_trimmed(1), "        1 file(s) copied");
  EXPECT_EQ(screen.row_text_trimmed(2), "File not found - ESCGEN.ZEB");
  EXPECT_EQ(screen.row_text_trimmed(3), "        0 file(s) copied");
}

}  // namespace
}  // namespace platform
