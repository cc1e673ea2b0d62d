/*
 * Drives the 25 by 80 text screen through its cursor, colour, printing and scrolling calls and
 * reads back cells, rows and versions. Rows and columns count from 1, and printing writes cells in
 * the current colours and moves the cursor on. After column 80 the cursor waits at column 81, and
 * the wrap happens only when the next character comes. Wrapping, tabs, zones and line ends all
 * depend on that waiting state. Version numbers tell a drawer which rows to draw again.
 */
#include "dos/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace platform {
namespace {

TEST(Screen, PrintsAtTheCursorInTheCurrentColours) {
  dos::Screen screen;
  screen.set_colors(dos::kYellow, dos::kBlue);
  screen.locate(12, 13);
  screen.print("Hi");
  // Column 13 leaves 12 blanks in front, and two characters move the cursor to 15.
  EXPECT_EQ(screen.row_text_trimmed(12), std::string(12, ' ') + "Hi");
  EXPECT_EQ(screen.cell(12, 13), (dos::Cell{'H', dos::kYellow, dos::kBlue}));
  EXPECT_EQ(screen.row(), 12);
  EXPECT_EQ(screen.column(), 15);
  screen.print_line("!");
  EXPECT_EQ(screen.row(), 13);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, ControlBytesAreGlyphsNotControls) {
  dos::Screen screen;
  screen.print(std::string("a\r\n\x07\x08", 5));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 6);
  EXPECT_EQ(screen.cell(1, 2).character, '\r');
  // Byte 7 is drawn as a glyph here; only beep() counts a bell.
  EXPECT_EQ(screen.beeps(), 0);
}

TEST(Screen, WrapAfterColumn80IsDeferred) {
  dos::Screen screen;
  screen.print(std::string(80, 'x'));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 81);  // waits at the end of row 1
  screen.print("y");
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 2);
  EXPECT_EQ(screen.cell(2, 1).character, 'y');
}

// The line end uses up the waiting wrap: from column 81 of row 1 the cursor goes to row 2.
// Wrapping at once would have put it there already, and the line end would then leave row 2 blank.
TEST(Screen, FullRowThenLineEndGivesNoBlankRow) {
  dos::Screen screen;
  screen.print_line(std::string(80, 'x'));
  screen.print("z");
  EXPECT_EQ(screen.cell(2, 1).character, 'z');
}

TEST(Screen, ScrollsAtRow25InCurrentColours) {
  dos::Screen screen;
  screen.set_colors(dos::kYellow, dos::kBlue);
  screen.clear();
  for (int i = 1; i <= 25; ++i) screen.print_line("line " + std::to_string(i));
  // 25 line ends from row 1: the last one scrolled row 1 away.
  EXPECT_EQ(screen.row_text_trimmed(1), "line 2");
  EXPECT_EQ(screen.row_text_trimmed(24), "line 25");
  EXPECT_EQ(screen.row_text_trimmed(25), "");
  EXPECT_EQ(screen.row(), 25);
  // The row that scrolls in takes the current colours, not the default ones.
  EXPECT_EQ(screen.cell(25, 1), (dos::Cell{' ', dos::kYellow, dos::kBlue}));
}

TEST(Screen, WrapOnTheLastCellScrolls) {
  dos::Screen screen;
  screen.locate(25, 80);
  // "a" fills the last cell without scrolling; "b" then wraps, which moves row 25 up to row 24.
  screen.print("ab");
  EXPECT_EQ(screen.row_text_trimmed(24), std::string(79, ' ') + "a");
  EXPECT_EQ(screen.row_text_trimmed(25), "b");
}

TEST(Screen, TabTo) {
  struct Case {
    int start_column;
    int tab;
    int row_after;
    int column_after;
  };
  const Case cases[] = {
      {1, 10, 1, 10},   // blanks up to the column
      {10, 10, 1, 10},  // already there: nothing
      {11, 10, 2, 10},  // past it: line end first
      {81, 5, 2, 5},    // waiting at the end of the row
      {1, 200, 1, 80},  // beyond the row: the last column
  };
  for (const Case& c : cases) {
    dos::Screen screen;
    // Printing start_column - 1 characters leaves the cursor at start_column. Column 81 can be
    // reached only this way, because locate stops at 80.
    screen.print(std::string(c.start_column - 1, 'x'));
    screen.tab_to(c.tab);
    EXPECT_EQ(screen.row(), c.row_after) << c.start_column << " to " << c.tab;
    EXPECT_EQ(screen.column(), c.column_after) << c.start_column << " to " << c.tab;
  }
}

TEST(Screen, NextZone) {
  struct Case {
    int start_column;
    int row_after;
    int column_after;
  };
  // Zones start at columns 1, 15, 29, 43, 57 and 71, 14 apart. A cursor on a zone's start moves to
  // the next zone, so 15 gives 29, and from 71 on the next zone is column 1 of the next row.
  const Case cases[] = {{1, 1, 15},  {2, 1, 15},  {14, 1, 15}, {15, 1, 29},
                        {29, 1, 43}, {43, 1, 57}, {57, 1, 71}, {70, 1, 71},
                        {71, 2, 1},  {80, 2, 1},  {81, 2, 1}};
  for (const Case& c : cases) {
    dos::Screen screen;
    screen.print(std::string(c.start_column - 1, 'x'));
    screen.next_zone();
    EXPECT_EQ(screen.row(), c.row_after) << c.start_column;
    EXPECT_EQ(screen.column(), c.column_after) << c.start_column;
  }
}

TEST(Screen, ClearUsesCurrentColoursAndHomesTheCursor) {
  dos::Screen screen;
  screen.print("text");
  screen.set_colors(dos::kYellow, dos::kBlue);
  screen.clear();
  for (int row = 1; row <= dos::kScreenRows; ++row) {
    for (int column = 1; column <= dos::kScreenColumns; ++column) {
      ASSERT_EQ(screen.cell(row, column), (dos::Cell{' ', dos::kYellow, dos::kBlue}));
    }
  }
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, LocateClampsAndBeepsCount) {
  dos::Screen screen;
  // Each coordinate is clamped by itself: row 0 becomes 1 and column 100 becomes 80.
  screen.locate(0, 100);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 80);
  screen.locate(30, -1);
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
  auto version = screen.version();
  screen.beep();
  screen.beep();
  EXPECT_EQ(screen.beeps(), 2);
  // A beep raises the screen's version though it changes no cell, so a drawer that watches the
  // version notices it.
  EXPECT_GT(screen.version(), version);
}

// A drawer skips every row whose version is not above the version it drew last; a row whose
// cells changed must therefore always come out above it, whatever operation changed it.
TEST(Screen, RowVersionsMarkEveryRowThatChanged) {
  struct Case {
    const char* name;
    std::function<void(dos::Screen&)> change;
    // Rows that must come out as changed. For a scroll or a clear these are samples, not the full
    // set; an empty list means that no row may change.
    std::vector<int> changed_rows;
  };
  const Case cases[] = {
      {"print", [](dos::Screen& s) { s.print("x"); }, {3}},
      {"print wrapping to the next row",
       [](dos::Screen& s) {
         // "a" and "b" fill columns 79 and 80 of row 3, and "c" wraps to row 4.
         s.locate(3, 79);
         s.print("abc");
       },
       {3, 4}},
      {"tab", [](dos::Screen& s) { s.tab_to(20); }, {3}},
      {"zone", [](dos::Screen& s) { s.next_zone(); }, {3}},
      {"cursor only", [](dos::Screen& s) { s.locate(9, 9); }, {}},
      {"bell", [](dos::Screen& s) { s.beep(); }, {}},
      {"scroll",
       [](dos::Screen& s) {
         s.locate(25, 1);
         s.new_line();
       },
       {1, 2, 3, 12, 24, 25}},
      {"clear", [](dos::Screen& s) { s.clear(); }, {1, 13, 25}},
  };
  for (const Case& c : cases) {
    dos::Screen screen;
    screen.locate(3, 1);
    // Taken after locate, so that only the change under test can raise a row above it.
    const std::uint64_t drawn = screen.version();
    c.change(screen);
    for (int row = 1; row <= dos::kScreenRows; ++row) {
      bool changed =
          std::find(c.changed_rows.begin(), c.changed_rows.end(), row) != c.changed_rows.end();
      if (changed) {
        EXPECT_GT(screen.row_version(row), drawn) << c.name << ", row " << row;
      }
      // Other rows are checked only when the list is empty, since elsewhere an unlisted row may
      // have changed too.
      if (c.changed_rows.empty()) {
        EXPECT_LE(screen.row_version(row), drawn) << c.name;
      }
      // A row above the screen's own version would still look changed to a drawer that had just
      // recorded version().
      EXPECT_LE(screen.row_version(row), screen.version()) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform
