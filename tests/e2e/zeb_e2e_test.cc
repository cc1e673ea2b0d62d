// The card printer as a user meets it: build/zeb in an 80x25 terminal, a directory of its own
// per test (with the PAF files in "paf" and the printer code files), and the printer file that
// ZEB_LPTn points at, or a printer someone watches (a FIFO emptied as the bytes come).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/paper_watcher.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Printer code files as ESCGEN writes them: raw bytes, any value.
const std::string kSetupCodes = {'\x1b', '\x0f', '\x1b', '0', '\x00', '\xff', '\r', '\n'};
// The hex escape stops at @, which is no hex digit, so this is three bytes. A plain literal will
// do because none of them is zero; the setup codes hold a zero byte, at which a string made from a
// literal would end.
const std::string kResetCodes = "\x1b@\x12";

constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
constexpr std::string_view kAlignmentPrompt =
    "Press the <ENTER> key when the printer is ready...? ";

// Rows and columns count from 1, and the column is where the first character of the text stands.
struct MenuRow {
  int row;
  int column;
  std::string_view text;
};
// at_menu() checks these in order and stops at the first one that does not appear. The title, for
// example, has 17 characters and so covers columns 32 to 48.
constexpr MenuRow kMenuRows[] = {
    {3, 32, "K I N - T O O L S"},
    {5, 39, "by"},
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

// The 32 printer lines of the alignment card: a 97-column frame, then an empty line.
std::string alignment_card(int offset, bool form_feed, bool line_drawing) {
  // The margin stands before each of the 31 framed lines but not before the closing empty one.
  const std::string margin(static_cast<std::size_t>(offset), ' ');
  // These are single bytes of code page 437, not UTF-8, so a framed line has 1 + 95 + 1 = 97 bytes
  // after the margin in either style.
  const std::string h = line_drawing ? "\xC4" : "-";
  const std::string v = line_drawing ? "\xB3" : "'";
  auto rule = [&](const char* left, const char* right) {
    std::string line = margin + left;
    for (int i = 0; i < 95; ++i) line += h;
    return line + right + "\r\n";
  };
  std::string card = line_drawing ? rule("\xDA", "\xBF") : rule(",", ",");
  for (int line = 2; line <= 30; ++line) card += margin + v + std::string(95, ' ') + v + "\r\n";
  card += line_drawing ? rule("\xC0", "\xD9") : rule("'", "'");
  // This empty line is the 32nd. A form feed comes after it and replaces none of the lines.
  card += "\r\n";
  if (form_feed) card += "\f";
  return card;
}

// Runs zeb in a directory of its own for each test. Fixtures, watchers and environment_ have to be
// set up before start(), which reads them once to build the environment of the program. After that
// a test drives the returned session and compares the bytes that reached the printer file.
class Zeb : public testing::Test {
 protected:
  // Printer LPTn writes to this file (or, once watched, its paper lands there).
  fs::path printer(int port = 1) const { return dir_ / ("lpt" + std::to_string(port) + ".out"); }
  fs::path fifo(int port) const { return dir_ / ("lpt" + std::to_string(port) + ".fifo"); }

  // Makes printer LPTn a printer someone watches: a FIFO whose bytes land in printer(port) as
  // they come out. zeb sends its bytes to it before every wait, as to a device.
  void watch_paper(int port = 1) {
    // Call this before start(), which picks the FIFO instead of the plain file for the ports that
    // have a watcher by then.
    watchers_[port] = std::make_unique<test_support::PaperWatcher>(fifo(port), printer(port));
  }
  // Everything printed on LPTn, once zeb has ended.
  std::string paper(int port = 1) {
    // The watcher is stopped before the file is read, so that it is no longer adding to the file.
    if (watchers_.count(port)) watchers_[port]->stop();
    return temp_.read(printer(port));
  }

  std::unique_ptr<PtySession> start(std::vector<std::string> arguments,
                                    bool stdin_from_pipe = false) {
    LaunchOptions options;
    options.arguments = std::move(arguments);
    options.working_directory = dir_;
    options.stdin_from_pipe = stdin_from_pipe;
    // All nine ports point into the test's directory, so output sent to the wrong port leaves a
    // file there that a test can look for.
    for (int port = 1; port <= 9; ++port) {
      options.environment["ZEB_LPT" + std::to_string(port)] =
          (watchers_.count(port) ? fifo(port) : printer(port)).string();
    }
    // These are applied last, so a test can replace a default, as those that set ZEB_LPT1 to a
    // command do.
    for (const auto& [name, value] : environment_) options.environment[name] = value;
    return std::make_unique<PtySession>(ZEB_BINARY, options);
  }

  // The worked-example family in "paf", and both printer code files (named as DOS users
  // happen to type them: the program finds them whatever their case).
  void write_fixtures() {
    worked_example::family().write(dir_ / "paf");
    temp_.write("escgen.zeb", kSetupCodes);
    temp_.write("RESET.ZEB", kResetCodes);
  }

  // Waits until the watched printer's paper holds exactly `expected`: the program sends the
  // printer's bytes before it waits for a key, which can be a moment after the screen is drawn.
  testing::AssertionResult printer_holds(PtySession& s, const std::string& expected, int port = 1) {
    const fs::path path = printer(port);
    // The whole content must match, so bytes too many fail the wait just as bytes too few do.
    if (s.wait_until([&] { return temp_.read(path) == expected; },
                     "the printer file to hold the expected bytes", milliseconds(2000))) {
      return testing::AssertionSuccess();
    }
    // PrintToString shows control bytes as escapes, which keeps printer codes readable in the
    // failure message.
    return testing::AssertionFailure()
           << path << " holds " << testing::PrintToString(temp_.read(path)) << "\nexpected "
           << testing::PrintToString(expected);
  }

  // Succeeds only when every row of the table is in place and the cursor rests below the Quit
  // line. Tests call it before they type a menu key, and again to learn that an action has
  // finished.
  static testing::AssertionResult at_menu(PtySession& s) {
    for (const MenuRow& r : kMenuRows) {
      testing::AssertionResult shown = s.wait_for_text_at(r.row, r.column, r.text);
      if (!shown) return shown;
    }
    return s.wait_for_cursor(23, 1);
  }

  // Every cell blue, every character bright yellow.
  static testing::AssertionResult yellow_on_blue(const PtySession& s) {
    for (int row = 1; row <= PtySession::kRows; ++row) {
      for (int column = 1; column <= PtySession::kColumns; ++column) {
        // A blank shows no foreground, so only its background counts. Reverse video fails in any
        // case, since it would swap the two colours on display.
        Cell c = s.cell(row, column);
        bool ok = c.background_index() == colour::kBlue &&
                  (c.text == " " || c.foreground_index() == colour::kBrightYellow);
        if (!ok || c.reverse) {
          return testing::AssertionFailure()
                 << "cell at row " << row << ", column " << column << " (\"" << c.text
                 << "\") has foreground " << c.foreground_index() << ", background "
                 << c.background_index() << "\n"
                 << s.screen_dump();
        }
      }
    }
    return testing::AssertionSuccess();
  }

  // The last colour change the program sent resets the attributes, so the shell's own colours
  // come back.
  static testing::AssertionResult attributes_reset_at_end(const PtySession& s) {
    const std::string& out = s.output();
    std::string last;
    // Walks through the escape sequences and keeps the parameters of those ending in m. ESC [1;33m
    // gives "1;33" and ESC [0m gives "0", while a cursor movement has another final letter and is
    // passed over. A sequence cut off at the end of the output is not counted.
    for (std::size_t at = out.find("\x1b["); at != std::string::npos;
         at = out.find("\x1b[", at + 2)) {
      std::size_t end = out.find_first_not_of("0123456789;", at + 2);
      if (end != std::string::npos && out[end] == 'm') last = out.substr(at + 2, end - at - 2);
    }
    // ESC [m without parameters means the same as ESC [0m, so an empty string passes as well. So
    // does output in which no colour was ever set.
    if (last.empty() || last == "0") return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the last SGR sent was \"" << last << "m\"";
  }

  static testing::AssertionResult terminal_restored(const PtySession& s) {
    // Meant for use after the program has ended, when the modes are those the shell would get
    // back.
    TerminalModes modes = s.terminal_modes();
    if (modes.canonical && modes.echo && modes.signals) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "terminal left with canonical=" << modes.canonical
                                       << " echo=" << modes.echo << " signals=" << modes.signals;
  }

  test_support::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it: members are initialised in the
  // order of their declaration.
  const fs::path dir_ = temp_.path();
  std::map<std::string, std::string> environment_;
  // Declared last and therefore destroyed first, so the watchers are gone before temp_ is.
  std::map<int, std::unique_ptr<test_support::PaperWatcher>> watchers_;
};

// --- Start-up and the menu -------------------------------------------------------------------

TEST_F(Zeb, ShowsTheMenuIgnoresOtherKeysAndQuits) {
  write_fixtures();
  temp_.write("lpt1.out", "earlier job\f");  // the printer file is appended to
  auto s = start({"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  for (int row : {1, 2, 4, 9, 10, 11, 21, 23, 24, 25}) EXPECT_EQ(s->row_text(row), "") << row;
  // The author's name and address, each row starting where the menu puts it.
  for (auto [row, column] : {std::pair{6, 27}, {7, 33}, {8, 28}}) {
    // Only the place is checked: everything left of the column is blank and the column itself is
    // not.
    EXPECT_EQ(s->text_at(row, 1, column - 1), std::string(column - 1, ' ')) << row;
    EXPECT_NE(s->cell(row, column).text, " ") << row;
  }
  EXPECT_TRUE(yellow_on_blue(*s));
  // Nobody watches a printer file: the setup codes wait for a large write (here, the end).
  s->settle();
  EXPECT_EQ(temp_.read(printer()), "earlier job\f");

  const std::string menu = s->screen_dump();
  // Keys that send several bytes must count as one key. In xterm Shift+F5 is ESC [15;2~, whose
  // digits 1, 5 and 2 would each choose a menu entry if read singly. Escape comes last, so no
  // later key can join it to form a longer sequence.
  for (std::string_view key : {std::string_view("a"), keys::kEnter, keys::kF1, keys::kUp,
                               keys::kShiftF5, std::string_view("\n"), keys::kEscape}) {
    s->type(key);
  }
  s->settle(milliseconds(300));
  ASSERT_TRUE(s->running());
  EXPECT_EQ(s->screen_dump(), menu);

  s->type("9");
  // Row 10 is empty on the menu, so text there shows that the help has replaced it.
  ASSERT_TRUE(s->wait_for_text_at(10, 35, "KIN-TOOLS"));
  EXPECT_EQ(s->text_at(2, 32, 17), "K I N - T O O L S");
  EXPECT_EQ(s->row_text(4),
            "     A full  explanation of  this  program is in the  ZEB.DOC file that must be");
  EXPECT_TRUE(yellow_on_blue(*s));
  s->type("x");
  ASSERT_TRUE(at_menu(*s));

  s->type("8");
  // The menu has this word in row 5, so finding it in row 4 tells the licence screen from the
  // menu.
  ASSERT_TRUE(s->wait_for_text_at(4, 39, "by"));
  EXPECT_EQ(s->text_at(2, 32, 17), "K I N - T O O L S");  // all 25 rows, nothing scrolled
  EXPECT_NE(s->row_text(25), "");
  EXPECT_TRUE(yellow_on_blue(*s));
  s->type(keys::kDown);  // an extended key ends the wait too
  ASSERT_TRUE(at_menu(*s));

  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  for (int row = 1; row <= PtySession::kRows; ++row) EXPECT_EQ(s->row_text(row), "") << row;
  EXPECT_TRUE(yellow_on_blue(*s));  // cleared in the program's colours
  EXPECT_TRUE(attributes_reset_at_end(*s));
  EXPECT_TRUE(terminal_restored(*s));
  // The earlier job is still in front, and the codes for setup and reset enclose a session that
  // printed no card.
  EXPECT_EQ(temp_.read(printer()), "earlier job\f" + kSetupCodes + kResetCodes);
}

// Where someone sees the paper come out, the setup codes go out at start-up, while "Printer
// must be turned on" shows and before the menu waits for a key.
TEST_F(Zeb, TheSetupCodesGoOutBeforeTheMenuToAPrinterSomeoneWatches) {
  write_fixtures();
  watch_paper();
  auto s = start({"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  // No key has been typed yet, so these bytes cannot have been set off by an answer.
  EXPECT_TRUE(printer_holds(*s, kSetupCodes));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(paper(), kSetupCodes + kResetCodes);
}

TEST_F(Zeb, MissingCodeFilesAreNotAnError) {
  // Writes the data files alone, without the two code files that write_fixtures() would add.
  worked_example::family().write(dir_ / "paf");
  // Path and option are one argument here and two in other tests; the program takes both forms.
  auto s = start({"<paf> WN"});
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(temp_.read(printer()), "");
}

TEST_F(Zeb, MissingDataFilesAreCreatedEmpty) {
  // The directory has to exist: a missing one is an error stop, while missing files inside it are
  // made.
  fs::create_directory(dir_ / "paf");
  auto s = start({"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  std::set<std::string> created;
  for (const auto& entry : fs::directory_iterator(dir_ / "paf")) {
    created.insert(entry.path().filename().string());
    EXPECT_EQ(fs::file_size(entry.path()), 0u);
  }
  EXPECT_EQ(created, (std::set<std::string>{"indiv2.dat", "marr2.dat", "name2.dat"}));
}

// --- Command-line help -----------------------------------------------------------------------

TEST_F(Zeb, QuestionMarkShowsTheHelpAndEnds) {
  // The first entry belongs to screen row 2, so these 23 entries fill rows 2 to 24 and leave row
  // 25 empty for the cursor.
  const std::vector<std::string> rows = {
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
  };
  // A ZEB.CFG that would start the dialogue is not even read.
  temp_.write("ZEB.CFG", "NEW\r\n,,'''-, \r\n");
  write_fixtures();
  // Taken once before the three runs, so a file left behind by any of them makes the comparison
  // fail.
  const std::set<std::string> before = temp_.names();
  // A leading question mark is enough: text joined to it or a second argument changes nothing.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"?"}, {"?NEW"}, {"?", "x"}}) {
    SCOPED_TRACE(arguments[0]);
    auto s = start(arguments);
    ASSERT_TRUE(s->wait_for_exit_code(0));
    // The fixed part is 28 characters long, so the name that follows starts in column 29. Only its
    // presence is checked.
    EXPECT_EQ(s->text_at(1, 1, 28), "ZEB version 2    Written by ");
    EXPECT_NE(s->cell(1, 29).text, " ");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(s->row_text(static_cast<int>(i) + 2), rows[i]) << "row " << i + 2;
    }
    EXPECT_EQ(s->row_text(25), "");
    // The last row of the help is ended: the shell's prompt starts on a line of its own.
    EXPECT_EQ(s->cursor(), (CursorPosition{25, 1}));
    EXPECT_TRUE(s->cell(3, 1).is_bright_yellow_on_blue());
    EXPECT_TRUE(attributes_reset_at_end(*s));
    EXPECT_TRUE(terminal_restored(*s));
    EXPECT_EQ(temp_.names(), before);  // no printer file, no ZEB.CFG change
    EXPECT_EQ(temp_.read("ZEB.CFG"), "NEW\r\n,,'''-, \r\n");
  }
}

// --- Configuration dialogue ------------------------------------------------------------------

struct DialogueStep {
  std::string shown;  // text to wait for before typing
  // May be empty, to wait for the text and type nothing.
  std::string keys;
};

// One run through the questions. The steps are played in order, then the saved file is compared
// byte for byte and the port tells which printer must have been used.
struct DialogueCase {
  std::string name;
  std::string command_line;
  std::vector<DialogueStep> steps;
  std::string zeb_cfg;
  int port;
  // GoogleTest finds this function through the type of its argument and prints the name of the
  // case instead of its raw bytes.
  friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

class ZebDialogue : public Zeb, public testing::WithParamInterface<DialogueCase> {};

TEST_P(ZebDialogue, WritesTheOptionFileAndStartsWithIt) {
  const DialogueCase& c = GetParam();
  write_fixtures();
  auto s = start({c.command_line});
  ASSERT_TRUE(
      s->wait_for_text_at(1, 1, "Enter the path that contains PAF.  Example c:\\paf\\data ? "));
  // The question is 57 characters long, so the answer starts in column 58.
  EXPECT_TRUE(s->wait_for_cursor(1, 58));
  EXPECT_TRUE(yellow_on_blue(*s));
  // Waiting for each question keeps the keys from running ahead of the program. Where the shown
  // text ends in an answer, as in "cards? y", the step also checks the echo of the key before it.
  for (const DialogueStep& step : c.steps) {
    ASSERT_TRUE(s->wait_for_text(step.shown)) << "before typing \"" << step.keys << "\"";
    s->type(step.keys);
  }
  ASSERT_TRUE(at_menu(*s));
  EXPECT_EQ(temp_.read("ZEB.CFG"), c.zeb_cfg);
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(temp_.read(printer(c.port)), kSetupCodes + kResetCodes);
  // Both cases choose a port other than 1, so here it is LPT1 whose file must not have been made.
  EXPECT_FALSE(fs::exists(printer(c.port == 1 ? 2 : 1)));
}

// The answers map onto the saved line as follows. The path is put in capitals, y or n becomes the
// letter after W, F and G, and start column 12 is saved as offset O11. Numbers below ten are
// padded to two places, so length 8 gives "L 8" and column 1 gives "O 0". The second line holds
// the eight replacement characters in the order of the questions; declining them saves the
// suggested ones.
INSTANTIATE_TEST_SUITE_P(
    Answers, ZebDialogue,
    testing::Values(
        DialogueCase{
            "SmallLettersReplacementsAndAutofeed",
            "NEW",
            {
                {"Example c:\\paf\\data ? ", "pa,f\r"},  // a comma: asked again
                {"Redo from start", "paf\r"},
                {"Do you want to pause between cards? ", "Xy"},  // X does nothing
                {"Do you want to pause between cards? y", "n"},  // echoed as typed
                {"the form length otherwise a full sheet of paper will be advanced. n", "y"},
                {"Replace ┌ with (Suggest a comma)? ", "+"},
                {"Replace ┐ with (Suggest a comma)? ", "+"},
                {"Replace └ with (Suggest a ')? ", "+"},
                {"Replace ┘ with (Suggest a ')? ", "+"},
                {"Replace │ with (Suggest a ')? ", "|"},
                {"Replace ─ with (Suggest a -)? ", "═"},  // typed as UTF-8, saved in code page 437
                {"Replace ┬ with (Suggest a comma)? ", "+"},
                {"Replace space with (Use a space!)? ", " "},
                {"Which printer port do you want to use (1 or 2)? ", "52"},  // 5 does nothing
                {"inch is 32).  ? ", "abc\r"},
                {"Redo from start", "32\r"},
                {"Do you want single feed cards to autoload? ", "y"},
                {"How many carriage returns do you wish to issue to bring the card to TOF? ",
                 "16\r"},
                {"What column do you wish to start printing in (1 is first column)? ", "12\r"},
            },
            "<PAF> WYFNGYP2L32O11A16\r\n++++|\xCD+ \r\n",
            2,
        },
        DialogueCase{
            "CapitalsNoReplacementsNoAutofeed",
            "news",
            {
                {"Example c:\\paf\\data ? ", "  paf  \r"},  // blanks around are dropped
                {"Do you want to pause between cards? ", "N"},
                {"the form length otherwise a full sheet of paper will be advanced. ", "Y"},
                {"set?  ", "N"},
                {"Which printer port do you want to use (1 or 2)? ", "4"},
                {"inch is 32).  ? ", "8\r"},
                {"Do you want single feed cards to autoload? ", "n"},
                {"What column do you wish to start printing in (1 is first column)? ", "1\r"},
            },
            "<PAF> WNFYGNP4L 8O 0AN\r\n,,'''-, \r\n",
            4,
        }),
    [](const testing::TestParamInfo<DialogueCase>& info) { return info.param.name; });

// --- Alignment card --------------------------------------------------------------------------

struct AlignmentCase {
  std::string name;
  std::vector<std::string> command_line;
  // The number of blanks expected before each framed line, which need not be the number in the
  // option.
  int offset;
  bool form_feed;
  bool line_drawing;
  friend void PrintTo(const AlignmentCase& c, std::ostream* os) { *os << c.name; }
};

class ZebAlignment : public Zeb, public testing::WithParamInterface<AlignmentCase> {};

TEST_P(ZebAlignment, PrintsTheFramedCard) {
  const AlignmentCase& c = GetParam();
  write_fixtures();
  watch_paper();
  const std::string card = alignment_card(c.offset, c.form_feed, c.line_drawing);

  auto s = start(c.command_line);
  ASSERT_TRUE(at_menu(*s));
  s->type("7");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, kAlignmentPrompt));
  EXPECT_TRUE(printer_holds(*s, kSetupCodes));  // nothing before the Enter
  // The prompt waits for a whole line, so the text before the Enter has no effect on the card.
  s->type("whatever is typed\r");
  ASSERT_TRUE(at_menu(*s));
  EXPECT_TRUE(printer_holds(*s, kSetupCodes + card));  // sent while the menu waits
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(paper(), kSetupCodes + card + kResetCodes);
}

// O03 moves the frame three columns to the right, and O-2 counts as no offset. The last case names
// neither F nor G, so it also fixes the defaults: no form feed, and ordinary characters for the
// lines.
INSTANTIATE_TEST_SUITE_P(
    Options, ZebAlignment,
    testing::Values(
        AlignmentCase{"FormFeedOffsetReplacements", {"<paf>", "FY", "O03"}, 3, true, false},
        AlignmentCase{"NoFormFeedLineDrawing", {"<paf>", "GN", "FN"}, 0, false, true},
        AlignmentCase{"NegativeOffsetIsNone", {"<paf> O-2"}, 0, false, false}),
    [](const testing::TestParamInfo<AlignmentCase>& info) { return info.param.name; });

// --- The worked-example cards through the menu -----------------------------------------------

// The same lines drawn with the code page 437 line-drawing characters.
std::vector<std::string> with_line_drawing(std::vector<std::string> lines) {
  auto replace_all = [](std::string& line, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement is never itself searched.
    for (std::size_t at = line.find(from); at != std::string::npos;
         at = line.find(from, at + to.size())) {
      line.replace(at, from.size(), to);
    }
  };
  for (std::string& line : lines) {
    // The order matters. The comma and the apostrophe become drawing characters only next to
    // dashes, so they stay as they are in names and dates. The last pass turns all remaining
    // dashes into lines, and run first it would leave the other two patterns nothing to find.
    replace_all(line, "--,--", "\xC4\xC4\xC2\xC4\xC4");
    replace_all(line, "'--", "\xC0\xC4\xC4");
    replace_all(line, "-", "\xC4");
  }
  return lines;
}

// One card printed from the menu: the key to press, the question it leads to and the number to
// answer with. Entry 1 is compared with the individual card, any other with the marriage card.
struct CardCase {
  std::string name;
  std::vector<std::string> command_line;
  std::string entry;
  std::string prompt;
  std::string number;
  bool line_drawing;
  friend void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }
};

class ZebCards : public Zeb, public testing::WithParamInterface<CardCase> {};

TEST_P(ZebCards, PrintsTheWorkedExampleByteForByte) {
  const CardCase& c = GetParam();
  write_fixtures();
  std::vector<std::string> lines = c.entry == "1" ? worked_example::individual_card_lines()
                                                  : worked_example::marriage_card_lines();
  if (c.line_drawing) lines = with_line_drawing(lines);
  // resize() adds empty lines here, but it would cut off a list of more than 32.
  lines.resize(32);  // blank lines up to the card length
  const std::string card = worked_example::as_printer_bytes(lines);

  auto s = start(c.command_line);
  ASSERT_TRUE(at_menu(*s));
  s->type(c.entry);
  ASSERT_TRUE(s->wait_for_text_at(1, 1, c.prompt + "? "));
  s->type(c.number + "\r");
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  // This printer file is not watched, so it is compared only after the program has ended and
  // written everything.
  EXPECT_EQ(temp_.read(printer()), kSetupCodes + card + kResetCodes);
}

// The cases with GN expect drawn lines. GN stands after WN in one and before it in the other, as
// the options after the path may come in either order.
INSTANTIATE_TEST_SUITE_P(
    Entries, ZebCards,
    testing::Values(
        CardCase{"IndividualCard", {"<paf>", "WN"}, "1", "Enter RIN to print", "12", false},
        CardCase{"MarriageCard", {"<paf>", "WN"}, "4", "Enter MRIN to print", "7", false},
        CardCase{
            "IndividualCardLineDrawing", {"<paf> WN GN"}, "1", "Enter RIN to print", "12", true},
        CardCase{"MarriageCardLineDrawing",
                 {"<paf>", "GN", "WN"},
                 "4",
                 "Enter MRIN to print",
                 "7",
                 true}),
    [](const testing::TestParamInfo<CardCase>& info) { return info.param.name; });

TEST_F(Zeb, PausesBeforeTheCardUntilEnter) {
  write_fixtures();
  watch_paper();
  auto s = start({"<paf>"});  // the pause flag defaults to Y
  ASSERT_TRUE(at_menu(*s));
  s->type("4");
  ASSERT_TRUE(s->wait_for_text("Enter MRIN to print? "));
  s->type("7\r");
  ASSERT_TRUE(s->wait_for_text("press the <ENTER> key to print the card? "));
  // Gives a card sent too early the time to arrive, so that the check below would notice it.
  s->settle();
  EXPECT_TRUE(printer_holds(*s, kSetupCodes));
  s->type("\r");
  ASSERT_TRUE(at_menu(*s));
  std::vector<std::string> lines = worked_example::marriage_card_lines();
  lines.resize(32);
  // The card is out while the program waits at the menu, before anything is typed to end it.
  EXPECT_TRUE(printer_holds(*s, kSetupCodes + worked_example::as_printer_bytes(lines)));
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0));
}

// --- Start-up from ZEB.CFG ------------------------------------------------------------------

struct OptionFileCase {
  std::string name;
  std::vector<std::string> command_line;
  int port;  // where the alignment card goes
  friend void PrintTo(const OptionFileCase& c, std::ostream* os) { *os << c.name; }
};

// Runs zeb with a saved option file present and prints an alignment card, whose shape and port
// show which settings were in force.
class ZebOptionFile : public Zeb, public testing::WithParamInterface<OptionFileCase> {};

TEST_P(ZebOptionFile, StartsWithTheSavedSettings) {
  const OptionFileCase& c = GetParam();
  // GN, FN and "O 0" are what the expected card below is built from: drawn lines, no form feed and
  // no margin. P2 is the port unless the command line names another.
  const std::string saved = "<paf> WNFNGNP2L32O 0AN\r\n,,'''-, \r\n";
  write_fixtures();
  // The name is in small letters here, although the dialogue writes ZEB.CFG; the program finds it
  // either way.
  temp_.write("zeb.cfg", saved);
  auto s = start(c.command_line);
  ASSERT_TRUE(at_menu(*s));  // no dialogue
  s->type("7");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, kAlignmentPrompt));
  s->type("\r");
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(temp_.read(printer(c.port)),
            kSetupCodes + alignment_card(0, false, /*line_drawing=*/true) + kResetCodes);
  EXPECT_EQ(temp_.read("zeb.cfg"), saved);  // only read
}

// Without arguments the port comes from the file. In the second case P3 overrides it, yet the
// lines are still drawn, so the settings not given on the command line are still taken from the
// file.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ZebOptionFile,
    testing::Values(OptionFileCase{"EmptyCommandLine", {}, 2},
                    OptionFileCase{"CommandLinePortComesFirst", {"<paf>", "P3"}, 3}),
    [](const testing::TestParamInfo<OptionFileCase>& info) { return info.param.name; });

TEST_F(Zeb, EmptyCommandLineWithoutOptionFileStartsTheDialogue) {
  // The directory is empty, so there are no saved settings to start from. The test ends with the
  // question still open, and destroying the session ends the program.
  auto s = start({});
  EXPECT_TRUE(
      s->wait_for_text_at(1, 1, "Enter the path that contains PAF.  Example c:\\paf\\data ? "));
}

// --- Record questions and overflow -----------------------------------------------------------

TEST_F(Zeb, RecordNumberBelowOneIsAskedAgain) {
  write_fixtures();
  watch_paper();
  auto s = start({"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  s->type("1");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, "Enter RIN to print? "));
  s->type("-1\r");
  // A refused answer does not clear the screen: the message goes to row 2 and the question is put
  // again in row 3, so the next refusal shows in row 4.
  ASSERT_TRUE(s->wait_for_text_at(2, 1, "Redo from start"));
  ASSERT_TRUE(s->wait_for_text_at(3, 1, "Enter RIN to print? "));
  s->type("12 13\r");  // not one number
  ASSERT_TRUE(s->wait_for_text_at(4, 1, "Redo from start"));
  s->type("12\r");
  ASSERT_TRUE(at_menu(*s));
  std::vector<std::string> lines = worked_example::individual_card_lines();
  lines.resize(32);
  // Exactly one card follows the setup codes, so the two refused answers printed nothing.
  EXPECT_TRUE(printer_holds(*s, kSetupCodes + worked_example::as_printer_bytes(lines)));
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0));
}

TEST_F(Zeb, OverflowQuestionTakesOnlyCOrI) {
  // Marriage 8 of this family has more children than one card can hold, which is what brings up
  // the question.
  worked_example::family_with_many_children().write(dir_ / "paf");
  temp_.write("ESCGEN.ZEB", kSetupCodes);
  watch_paper();

  auto s = start({"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  s->type("4");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, "Enter MRIN to print? "));
  s->type("8\r");
  const std::string prompt = "'C'ontinue or 'I'gnore rest of card:  ";
  ASSERT_TRUE(s->wait_for_text_at(1, 1, prompt));
  // The prompt has 38 characters, its two closing blanks included, so the cursor must be in column
  // 39.
  ASSERT_TRUE(s->wait_for_cursor(1, static_cast<int>(prompt.size()) + 1));
  // The full first card is out before the question: its last child line, then the two
  // filling blank lines.
  EXPECT_TRUE(s->wait_until(
      [&] {
        std::string printed = temp_.read(printer());
        // The seven bytes are the blank that ends the last child line, its line end and two empty
        // lines. The size is tested first because the subtraction would wrap round on shorter
        // content and make substr throw.
        return printed.size() > 7 && printed.find("F   41") != std::string::npos &&
               printed.substr(printed.size() - 7) == " \r\n\r\n\r\n";
      },
      "the first card ended with two blank lines"));
  s->type("x");
  s->type(keys::kF2);
  s->type("\r");
  s->settle();
  // The expected text has no closing blanks because row_text() leaves them off; an echoed key
  // would show up after the colon.
  EXPECT_EQ(s->row_text(1), "'C'ontinue or 'I'gnore rest of card:");  // nothing echoed
  ASSERT_TRUE(s->running());
  s->type("c");
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  // The line end in front shows that the continuation card starts on a fresh line.
  EXPECT_NE(paper().find("\r\nMARRIAGE CARD:  MRIN= 8       Page: 2 \r\n\r\nCHILDREN"),
            std::string::npos);
}

// --- A printer that is a command -------------------------------------------------------------

TEST_F(Zeb, PrinterCommandReceivesEveryByte) {
  write_fixtures();
  // A leading bar makes the rest a command that gets the printer's bytes on its standard input.
  // The value has to be set before start(), where it replaces the default file path.
  environment_["ZEB_LPT1"] = "|cat > spooled.prn";
  auto s = start({"<paf>"});
  ASSERT_TRUE(at_menu(*s));
  s->type("7");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, kAlignmentPrompt));
  s->type("\r");
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_TRUE(s->wait_until(
      [&] { return temp_.read("spooled.prn").size() >= kSetupCodes.size() + kResetCodes.size(); },
      "the spooled bytes"));
  EXPECT_EQ(temp_.read("spooled.prn"), kSetupCodes + alignment_card(0, false, false) + kResetCodes);
}

TEST_F(Zeb, CtrlCStillDeliversWhatWasPrintedToAPrinterCommand) {
  write_fixtures();
  environment_["ZEB_LPT1"] = "|cat > spooled.prn";
  auto s = start({"<paf>", "FY"});
  ASSERT_TRUE(at_menu(*s));
  s->type("7");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, kAlignmentPrompt));
  s->type("\r");
  ASSERT_TRUE(at_menu(*s));
  s->type(keys::kCtrlC);
  // 130 is 128 plus 2, the number of SIGINT, as a shell reports an interrupted program.
  ASSERT_TRUE(s->wait_for_exit_code(130));
  // The card must arrive whole, but no reset codes follow it, since the program was interrupted
  // and did not quit.
  const std::string expected = kSetupCodes + alignment_card(0, true, false);
  // The command runs as a process of its own and may finish its file a moment after zeb has ended,
  // hence the wait.
  EXPECT_TRUE(s->wait_until([&] { return temp_.read("spooled.prn") == expected; },
                            "the spooled bytes", milliseconds(2000)))
      << testing::PrintToString(temp_.read("spooled.prn"));
}

// --- Error stops -----------------------------------------------------------------------------

struct StopCase {
  std::string name;
  std::vector<std::string> command_line;
  std::map<std::string, std::string> environment;
  std::string message;
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

// Each case starts zeb with something it cannot work with and expects a message, a wait for one
// key and exit status 1.
class ZebStops : public Zeb, public testing::WithParamInterface<StopCase> {};

TEST_P(ZebStops, ShowsTheMessageAndEndsAfterAKey) {
  const StopCase& c = GetParam();
  write_fixtures();
  // Assigned after the fixtures but before start(), which is where it takes effect. It is empty
  // except in the case that spoils the printer path.
  environment_ = c.environment;
  auto s = start(c.command_line);
  ASSERT_TRUE(s->wait_for_text(c.message));
  ASSERT_TRUE(s->wait_for_text(kHitAnyKey));
  s->settle();
  ASSERT_TRUE(s->running()) << "the stop waits for a key";
  // A function key sends several bytes but must count as the one key the stop waits for.
  s->type(keys::kF1);
  ASSERT_TRUE(s->wait_for_exit_code(1));
  EXPECT_TRUE(s->wait_for_text(c.message));  // left on the screen
  EXPECT_TRUE(attributes_reset_at_end(*s));
  EXPECT_TRUE(terminal_restored(*s));
  // The stop comes before the setup codes, so not even those reach the printer.
  EXPECT_EQ(temp_.read(printer()), "");
}

// Paths appear in capitals in the message, as the program stores them: <nodir\sub> is reported as
// NODIR\SUB.
INSTANTIATE_TEST_SUITE_P(
    Faults, ZebStops,
    testing::Values(
        StopCase{"MissingDataDirectory", {"<nodir\\sub>", "WN"}, {}, "Path not found: NODIR\\SUB"},
        StopCase{"NoClosingBracket", {"<paf WN"}, {}, "Missing > after the data path"},
        StopCase{"PortWithoutDevice", {"<paf>", "PX"}, {}, "Printer port X"},
        StopCase{"PrinterCannotBeOpened",
                 {"<paf>", "WN"},
                 {{"ZEB_LPT1", "/nonexistent-dir/lpt1"}},
                 "Cannot open printer LPT1"}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// --- End of input and interruption -----------------------------------------------------------

struct EndOfInputCase {
  std::string name;
  std::vector<std::string> command_line;
  std::vector<DialogueStep> steps;  // typed before the input ends
  // Cards finished before the input ended are included, but never the reset codes, which go out
  // only on quitting.
  std::string printed;              // what the printer holds at the end
  friend void PrintTo(const EndOfInputCase& c, std::ostream* os) { *os << c.name; }
};

class ZebEndOfInput : public Zeb, public testing::WithParamInterface<EndOfInputCase> {};

TEST_P(ZebEndOfInput, StopsWithAMessage) {
  const EndOfInputCase& c = GetParam();
  write_fixtures();
  // The keys come through a pipe because closing it gives the program a true end of input, while
  // the screen stays on the terminal.
  auto s = start(c.command_line, /*stdin_from_pipe=*/true);
  for (const DialogueStep& step : c.steps) {
    ASSERT_TRUE(s->wait_for_text(step.shown)) << "before typing \"" << step.keys << "\"";
    s->type(step.keys);
  }
  // Lets the program take the last keys first, so that the end of the input finds it waiting at
  // the place the case is about.
  s->settle();
  s->close_input();
  ASSERT_TRUE(s->wait_for_exit_code(1));
  EXPECT_TRUE(s->wait_for_text("End of keyboard input"));
  EXPECT_TRUE(attributes_reset_at_end(*s));
  EXPECT_EQ(temp_.read(printer()), c.printed);
  // No case leaves an option file, not even the one that answers some of the questions: it is
  // written only after the dialogue is complete.
  EXPECT_FALSE(fs::exists(dir_ / "ZEB.CFG"));
}

// At the card pause the record is already chosen but not yet printed, so only the setup codes are
// expected. In the dialogue the printer has received nothing at all. The last case waits for the
// menu a second time, with no keys, so that the alignment card is finished before the input
// closes.
INSTANTIATE_TEST_SUITE_P(
    Places, ZebEndOfInput,
    testing::Values(EndOfInputCase{"AtTheMenu", {"<paf>", "WN"}, {{"0  Quit", ""}}, kSetupCodes},
                    EndOfInputCase{"InALineQuestion",
                                   {"<paf>", "WN"},
                                   {{"0  Quit", "1"}, {"Enter RIN to print? ", "12"}},
                                   kSetupCodes},
                    EndOfInputCase{"AtTheCardPause",
                                   {"<paf>"},
                                   {{"0  Quit", "1"}, {"Enter RIN to print? ", "12\n"}},
                                   kSetupCodes},
                    EndOfInputCase{"InTheDialogue",
                                   {"NEW"},
                                   {{"Example c:\\paf\\data ? ", "paf\n"},
                                    {"Do you want to pause between cards? ", "x"}},
                                   ""},
                    EndOfInputCase{
                        "AfterAnAlignmentCard",
                        {"<paf>", "FY"},
                        {{"0  Quit", "7"}, {"Press the <ENTER>", "\r\n"}, {"0  Quit", ""}},
                        kSetupCodes + alignment_card(0, true, false)}),
    [](const testing::TestParamInfo<EndOfInputCase>& info) { return info.param.name; });

// The message is still shown, and the end of the input then takes the place of the key, so the
// program does not hang when nobody can press one.
TEST_F(Zeb, EndOfInputAlsoEndsTheWaitOfAnErrorStop) {
  auto s = start({"<nodir>"}, /*stdin_from_pipe=*/true);
  ASSERT_TRUE(s->wait_for_text("Path not found: NODIR"));
  ASSERT_TRUE(s->wait_for_text(kHitAnyKey));
  s->close_input();
  EXPECT_TRUE(s->wait_for_exit_code(1));
}

struct InterruptCase {
  std::string name;
  std::string before;  // keys typed at the menu first
  std::string prompt;  // shown before the interruption
  int signal;          // 0: Ctrl-C typed on the terminal
  // The expected exit status: 128 plus the number of the signal, also when the signal comes from
  // Ctrl-C.
  int status;
  friend void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }
};

class ZebInterrupt : public Zeb, public testing::WithParamInterface<InterruptCase> {};

TEST_P(ZebInterrupt, EndsAtOnceAndRestoresTheTerminal) {
  const InterruptCase& c = GetParam();
  write_fixtures();
  auto s = start({"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  // With an empty string nothing is typed, and the interruption arrives at the menu itself.
  s->type(c.before);
  ASSERT_TRUE(s->wait_for_text(c.prompt));
  // Ctrl-C takes the way of a typed key through the terminal, while the other signals are sent
  // straight to the process.
  if (c.signal == 0) {
    s->type(keys::kCtrlC);
  } else {
    s->send_signal(c.signal);
  }
  ASSERT_TRUE(s->wait_for_exit_code(c.status));
  EXPECT_TRUE(attributes_reset_at_end(*s));
  EXPECT_TRUE(terminal_restored(*s));
  EXPECT_EQ(temp_.read(printer()), kSetupCodes);  // no reset codes: the program did not quit
}

// SIGTERM is 15 and gives status 143; SIGHUP is 1 and gives 129. The places differ too: two cases
// interrupt a question that is waiting for a line, two the menu that waits for a single key.
INSTANTIATE_TEST_SUITE_P(
    Ways, ZebInterrupt,
    testing::Values(InterruptCase{"CtrlCAtTheMenu", "", "0  Quit", 0, 130},
                    InterruptCase{"CtrlCInALineQuestion", "1", "Enter RIN to print? ", 0, 130},
                    InterruptCase{"TerminateSignal", "", "0  Quit", SIGTERM, 128 + SIGTERM},
                    InterruptCase{"HangUp", "3", "Starting RIN? ", SIGHUP, 128 + SIGHUP}),
    [](const testing::TestParamInfo<InterruptCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
