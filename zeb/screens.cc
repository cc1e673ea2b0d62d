/*
 * Writes the fixed text screens row by row from the top, starting each with start_screen, which
 * sets the colours and clears. Small helpers place a line at a column, print a block of rows or
 * add the shared heading and author lines. Positions come from the order of the calls, since no
 * row number is given anywhere, so adding or removing a line moves everything below it. The row
 * totals matter most on the help and license screens, which fill or nearly fill 25 rows.
 */
#include "zeb/screens.h"

#include <string>

namespace zeb {
namespace {

void start_screen(dos::Screen& screen) {
  // The colours are set first so that the clearing already uses them for the whole screen.
  screen.set_colors(dos::kYellow, dos::kBlue);
  screen.clear();
}

void line_at(dos::Screen& screen, int column, std::string_view text) {
  screen.tab_to(column);
  screen.print_line(text);
}

// The column that centres a text about column 40.
int centred_column(std::string_view text) { return 40 - static_cast<int>(text.size()) / 2; }

void author_block(dos::Screen& screen) {
  // The columns follow the text lengths: 22 characters start at column 29, 23 also at 29 because
  // the half is rounded down, and 29 characters at 26.
  for (std::string_view line : kAuthorLines) line_at(screen, centred_column(line), line);
}

// Each text takes one row with a line end, and an empty text leaves a blank row. The views are
// used only during the call, so a braced list of literals can be passed directly.
void lines(dos::Screen& screen, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) screen.print_line(text);
}

// Takes three rows, which count towards the height of both information screens: a blank one, the
// title and another blank one.
void information_heading(dos::Screen& screen) {
  screen.new_line();
  line_at(screen, 32, "K I N - T O O L S");
  screen.new_line();
}

}  // namespace

// Uses 22 rows: the entries 1 to 9 stand on rows 12 to 20 and Quit on row 22, after which the
// cursor waits on row 23.
void show_menu_screen(dos::Screen& screen) {
  start_screen(screen);
  screen.new_line();
  screen.new_line();
  line_at(screen, 32, "K I N - T O O L S");
  screen.new_line();
  line_at(screen, 39, "by");
  // These columns are fixed for the menu, unlike those of author_block. A longer or shorter author
  // line shifts there by itself, but here its column must be changed by hand.
  line_at(screen, 27, kAuthorLines[0]);
  line_at(screen, 33, kAuthorLines[1]);
  line_at(screen, 28, kAuthorLines[2]);
  screen.new_line();
  screen.new_line();
  screen.new_line();
  // The digits are plain text; the switch in the menu loop decides what each key does, so both
  // must be changed together.
  for (std::string_view entry :
       {"1  Single person", "2  Multiple people", "3  Range of people", "4  Single marriage",
        "5  Multiple marriages", "6  Range of marriages", "7  Print alignment card",
        "8  License Agreement", "9  Help"}) {
    line_at(screen, 29, entry);
  }
  screen.new_line();
  line_at(screen, 29, "0  Quit");
}

void show_command_line_help(dos::Screen& screen) {
  start_screen(screen);
  screen.print_line("ZEB version 2    Written by the " + std::string(kAuthorLines[0]) + " team");
  lines(screen, {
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
                });
  // The title row and the 22 rows of the list come before this one, which makes it row 24. One
  // more row would still fit on a 25-row screen.
  screen.print("[] = Optional   {} = Choose   ## = two digets ie. 22 or 01");
}

void show_license_screen(dos::Screen& screen) {
  start_screen(screen);
  information_heading(screen);
  line_at(screen, 39, "by");
  author_block(screen);
  screen.new_line();
  screen.new_line();
  lines(screen,
        {
            "     This program is distributed as shareware: you may copy it and pass it on",
            " to others as long as it stays unchanged and complete. Great care has been",
            " taken that the program performs as the accompanying document ZEB.DOC states,",
            " but no responsibility is taken for any problem that its use may cause, nor",
            " for lost data, damaged cards or wasted paper. Always keep a current backup of",
            " your files before you use this or any other program on them. The program",
            " only reads the data files of PAF 2.1 or 2.2 (and possibly of other versions",
            " that keep the same data structure); it never writes to them. Further",
            " programs that work with the PAF data files are planned and will be announced",
            " as they become ready. More information about this program and the programs",
            " to come can be had by writing to the contact named above; please say which",
            " version of the program you use and which version of PAF holds your data when",
            " you write.",
            "",
            "PAF is a trademark of its owner.",
        });
  // Printed without a line end because a line end on row 25 would scroll the screen.
  screen.print(kAuthorLines[0]);
}

// Ends after 20 rows, with the product name on row 10 and the author lines on rows 11 to 13, so
// about five more rows of text fit before the heading is at risk.
void show_documentation_screen(dos::Screen& screen) {
  start_screen(screen);
  information_heading(screen);
  lines(screen,
        {
            "     A full  explanation of  this  program is in the  ZEB.DOC file that must be",
            " distributed with this program. Read it before you print your first cards; it",
            " explains every option, the configuration dialogue and the printer codes. If",
            " the file is missing or a question remains, the program's maintainers can be",
            " reached at the contact that follows.",
            "",
        });
  line_at(screen, 35, "KIN-TOOLS");
  author_block(screen);
  screen.new_line();
  lines(screen, {
                    "     Reports and questions may also be left on the project's issue tracker,",
                    " which is named in ZEB.DOC together with the current release.",
                    "",
                    "     The program is looked after by volunteers in their spare time, so an",
                    " answer may take a few weeks; a short note that names the program version and",
                    " the card that went wrong helps to answer it sooner.",
                });
}

}  // namespace zeb
