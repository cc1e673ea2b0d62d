/*
 * Checks the text screens that zeb draws itself: menu, command line help, licence and
 * documentation. Each test takes a screen filled with '#', lets one show function draw over it,
 * and then compares rows of text, so a row that was not cleared fails as well as a wrong one. The
 * cursor position is compared too where the test fixes it, and the colours of all cells are
 * checked last. Rows and columns count from 1, while positions in the row strings count from 0,
 * hence the many additions and subtractions of 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/screen.h"
#include "zeb/screens.h"

namespace {

using dos::Screen;

// Every cell yellow on blue.
void expect_program_colours(const Screen& screen) {
  for (int r = 1; r <= dos::kScreenRows; ++r) {
    for (int c = 1; c <= dos::kScreenColumns; ++c) {
      const dos::Cell& cell = screen.cell(r, c);
      // ASSERT leaves this helper at the first wrong cell, so a screen in the wrong colours gives
      // one failure instead of one for each cell.
      ASSERT_EQ(cell.foreground, dos::kYellow) << r << "," << c;
      ASSERT_EQ(cell.background, dos::kBlue) << r << "," << c;
    }
  }
}

// The column of the first non-blank character of a row, 0 for an empty row.
int first_column(const Screen& screen, int row) {
  std::string text = screen.row_text(row);
  std::size_t at = text.find_first_not_of(' ');
  // The position in the string counts from 0: text after 31 blanks is found at 31 and gives column
  // 32.
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// A screen with something on it, so that a missing clear shows.
Screen dirty_screen() {
  Screen screen;
  for (int r = 1; r <= dos::kScreenRows; ++r) {
    // Each row is reached with locate instead of a line end, so filling the last row needs no step
    // to a row below it.
    screen.locate(r, 1);
    screen.print(std::string(79, '#'));
  }
  return screen;
}

TEST(ZebMenuScreen, RowsColumnsAndColours) {
  Screen screen = dirty_screen();
  zeb::show_menu_screen(screen);
  struct Row {
    int row, column;
    std::string text;
  };
  // Author texts come from the constants but their columns are fixed numbers, so a line that moves
  // when its length changes needs a new column here.
  const std::vector<Row> rows = {
      {3, 32, "K I N - T O O L S"},
      {5, 39, "by"},
      {6, 27, std::string(zeb::kAuthorLines[0])},
      {7, 33, std::string(zeb::kAuthorLines[1])},
      {8, 28, std::string(zeb::kAuthorLines[2])},
      {12, 29, "1  Single person"},
      {13, 29, "2  Multiple people"},
      {14, 29, "3  Range of people"},
      {15, 29, "4  Single marriage"},
      {16, 29, "5  Multiple marriages"},
      {17, 29, "6  Range of marriages"},
      {18, 29, "7  Print alignment card"},
      {19, 29, "8  License Agreement"},
      {20, 29, "9  Help"},
      {22, 29, "0  Quit"},
  };
  // One slot more than there are rows, so that the row number itself is the index; slot 0 stays
  // unused.
  std::vector<bool> used(dos::kScreenRows + 1, false);
  for (const Row& r : rows) {
    // The whole row is compared, so stray text to the left of the entry fails too. Column 32 means
    // 31 blanks before the text.
    EXPECT_EQ(screen.row_text_trimmed(r.row), std::string(r.column - 1, ' ') + r.text)
        << "row " << r.row;
    used[r.row] = true;
  }
  for (int r = 1; r <= dos::kScreenRows; ++r) {
    // Rows missing from the table must be blank, which also catches '#' left from the filled
    // screen.
    if (!used[r]) {
      EXPECT_EQ(screen.row_text_trimmed(r), "") << "row " << r;
    }
  }
  EXPECT_EQ(screen.row(), 23);
  EXPECT_EQ(screen.column(), 1);
  expect_program_colours(screen);
}

TEST(ZebCommandLineHelp, RowsAndCursorAfterTheLastRow) {
  Screen screen = dirty_screen();
  zeb::show_command_line_help(screen);
  // One entry for each screen row, blank ones included, because the loop below reads rows[r - 1]
  // without a bounds check. The text is compared exactly, spelling and spacing included.
  const std::vector<std::string> rows = {
      "ZEB version 2    Written by " + std::string("the KIN-TOOLS card printer team"),
      "",
      "The command line options are as follows:",
      "",
      "ZEB NEW - Creates a new pramater file.  This will allow you to set new",
      "          defaults",
      "",
      "ZEB [<path> [W{Y/N}] [F{Y/N}] [G{Y/N}] [P{1/2}] [L##] [{AN/A##}] [O##]]",
      "",
      "<path>  - Must be the first option.  Put the path to your PAF data files",
      "             here.  Inclose in angle brackets.",
      "W{Y/N}  - WY means to pause between cards.  WN means not to pause.",
      "F{Y/N}  - FY means use Form Feeds.  FN means use carrage returns.",
      "G{Y/N}  - GN means use graphic lines.  GY means use normal characters to",
      "             draw lines.",
      "P{1/2}  - P1 means LPT1:     P2 means LPT2:     P3 and P4 may work, untested.",
      "L##     - Length of the card.  L32 would be used on 4X6 cards printing at",
      "             8 lines per inch.  This option would let you use 3.5X6 cards.",
      "A{N/##} - AN means you have to load each card to top of form.  A## means",
      "             autofeed with ## carrage returns.  On my Panasonic it takes 16",
      "             so I would enter A16.",
      "O##     - Offset from left of page.  Allows you to move print to the right.",
      "",
      "[] = Optional   {} = Choose   ## = two digets ie. 22 or 01",
      "",
  };
  for (int r = 1; r <= dos::kScreenRows; ++r) {
    EXPECT_EQ(screen.row_text_trimmed(r), rows[r - 1]) << "row " << r;
  }
  // Index 23 is row 24. Its text has 58 characters, so the cursor must stand in column 59: no line
  // end may follow it.
  const std::string last = rows[23];
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), static_cast<int>(last.size()) + 1);
  EXPECT_EQ(screen.row_text(24).substr(last.size() - 2, 2), "01");
  expect_program_colours(screen);
}

// Both rows belong to the paragraph.
struct Paragraph {
  int first_row, last_row;
};

// Running text: each line at most 79 characters; a paragraph's first line starts with five
// blanks, the others with one.
void expect_paragraph(const Screen& screen, Paragraph p) {
  for (int r = p.first_row; r <= p.last_row; ++r) {
    std::string text = screen.row_text_trimmed(r);
    SCOPED_TRACE("row " + std::to_string(r) + ": " + text);
    EXPECT_LE(text.size(), 79u);
    std::string indent = r == p.first_row ? "     " : " ";
    EXPECT_EQ(text.substr(0, indent.size()), indent);
    // With the check above, this makes the indent exact: a sixth blank on the first row, or a
    // second on a later one, fails.
    EXPECT_NE(text[indent.size()], ' ');
  }
}

void expect_author_rows(const Screen& screen, int first_row) {
  for (int i = 0; i < 3; ++i) {
    std::string text = screen.row_text_trimmed(first_row + i);
    std::string name(zeb::kAuthorLines[static_cast<std::size_t>(i)]);
    int column = first_column(screen, first_row + i);
    // The row must hold text: for an empty one first_column gives 0, and substr throws on the huge
    // position that 0 - 1 becomes.
    EXPECT_EQ(text.substr(static_cast<std::size_t>(column - 1)), name);
    // Centred about column 40.
    double centre = column + (static_cast<double>(name.size()) - 1) / 2;
    // A name of 31 characters from column 25 has its centre at 40, one of 30 at 39.5. The
    // tolerance is needed because a name of even length cannot be centred exactly on a column.
    EXPECT_NEAR(centre, 40, 1.0) << name;
  }
}

TEST(ZebLicenseScreen, FillsAll25RowsWithoutScrolling) {
  Screen screen = dirty_screen();
  zeb::show_license_screen(screen);
  EXPECT_EQ(screen.row_text_trimmed(1), "");
  EXPECT_EQ(screen.row_text_trimmed(2), std::string(31, ' ') + "K I N - T O O L S");
  EXPECT_EQ(screen.row_text_trimmed(3), "");
  EXPECT_EQ(screen.row_text_trimmed(4), std::string(38, ' ') + "by");
  expect_author_rows(screen, 5);
  EXPECT_EQ(screen.row_text_trimmed(8), "");
  EXPECT_EQ(screen.row_text_trimmed(9), "");
  expect_paragraph(screen, {10, 22});
  EXPECT_NE(screen.row_text(10).find("shareware"), std::string::npos);
  EXPECT_EQ(screen.row_text_trimmed(23), "");
  EXPECT_NE(screen.row_text(24).find("PAF is a trademark"), std::string::npos);
  EXPECT_EQ(screen.row_text_trimmed(25), zeb::kAuthorLines[0]);
  // The cursor stays right behind the text of row 25. A line end there would scroll the screen and
  // push the rows checked above up by one.
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), static_cast<int>(zeb::kAuthorLines[0].size()) + 1);
  expect_program_colours(screen);
}

TEST(ZebDocumentationScreen, Rows) {
  Screen screen = dirty_screen();
  zeb::show_documentation_screen(screen);
  EXPECT_EQ(screen.row_text_trimmed(1), "");
  EXPECT_EQ(screen.row_text_trimmed(2), std::string(31, ' ') + "K I N - T O O L S");
  EXPECT_EQ(screen.row_text_trimmed(3), "");
  // The doubled blanks belong to the text: they stretch this line to 79 characters, the most that
  // expect_paragraph accepts.
  EXPECT_EQ(screen.row_text_trimmed(4),
            "     A full  explanation of  this  program is in the  ZEB.DOC file that must be");
  expect_paragraph(screen, {4, 8});
  EXPECT_EQ(screen.row_text_trimmed(9), "");
  EXPECT_EQ(screen.row_text_trimmed(10), std::string(34, ' ') + "KIN-TOOLS");
  expect_author_rows(screen, 11);
  EXPECT_EQ(screen.row_text_trimmed(14), "");
  expect_paragraph(screen, {15, 16});
  EXPECT_EQ(screen.row_text_trimmed(17), "");
  expect_paragraph(screen, {18, 20});
  for (int r = 21; r <= dos::kScreenRows; ++r) EXPECT_EQ(screen.row_text_trimmed(r), "");
  expect_program_colours(screen);
}

}  // namespace
