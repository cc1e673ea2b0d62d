// zeb and escgen on real terminals of every size, and the ways out of them: a terminal smaller
// than 80x25 is asked for the size (xterm) and gets a notice until it is resized, keys typed at
// the notice are dropped, a resize redraws the screen, Alt and a key does nothing, the last line
// is ended for the shell's prompt, an echoed answer shows while a slow printer takes the card,
// and --help / --version answer without touching a file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class Terminal : public testing::Test {
 protected:
  std::unique_ptr<PtySession> start(const char* program, std::vector<std::string> arguments,
                                    int rows = 25, int columns = 80) {
    LaunchOptions options;
    options.arguments = std::move(arguments);
    options.working_directory = dir_;
    options.rows = rows;
    options.columns = columns;
    options.environment["ZEB_LPT1"] = (dir_ / "lpt1.out").string();
    for (const auto& [name, value] : environment_) options.environment[name] = value;
    return std::make_unique<PtySession>(program, options);
  }

  std::string read_file(const fs::path& name) const { return temp_.read(name); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  static testing::AssertionResult at_menu(PtySession& s) {
    for (auto [row, text] : {std::pair{12, "1  Single person"}, {20, "9  Help"}, {22, "0  Quit"}}) {
      testing::AssertionResult shown = s.wait_for_text_at(row, 29, text);
      if (!shown) return shown;
    }
    return s.wait_for_cursor(23, 1);
  }

  // From the menu to the first overflow prompt of marriage card 8 (of
  // family_with_many_children()).
  static testing::AssertionResult at_overflow_prompt(PtySession& s) {
    testing::AssertionResult ready = at_menu(s);
    if (!ready) return ready;
    s.type("4");
    ready = s.wait_for_text_at(1, 1, "Enter MRIN to print? ");
    if (!ready) return ready;
    s.type("8\r");
    ready = s.wait_for_text_at(1, 1, kOverflowPrompt);
    if (!ready) return ready;
    return s.wait_for_cursor(1, static_cast<int>(kOverflowPrompt.size()) + 1);
  }
  static constexpr std::string_view kOverflowPrompt = "'C'ontinue or 'I'gnore rest of card:  ";

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
  std::map<std::string, std::string> environment_;
};

// --- A terminal smaller than the screen ------------------------------------------------------

struct SmallTerminal {
  const char* name;
  int rows;
  int columns;
};

class TooSmall : public Terminal, public testing::WithParamInterface<SmallTerminal> {};

TEST_P(TooSmall, ZebWaitsWithANoticeUntilTheTerminalIsResized) {
  const SmallTerminal& size = GetParam();
  worked_example::family().write(dir_ / "paf");
  auto s = start(ZEB_BINARY, {"<paf>", "WN"}, size.rows, size.columns);
  ASSERT_TRUE(s->wait_for_text("zeb needs a terminal of 80x25 or larger (columns x rows)."));
  ASSERT_TRUE(s->wait_for_text("This one is " + std::to_string(size.columns) + "x" +
                               std::to_string(size.rows) + "."));
  // How to mend it, not only that it is wrong.
  EXPECT_TRUE(s->wait_for_text("Resize the window to at least 80x25"));
  EXPECT_TRUE(s->wait_for_text("printf '\\033[8;25;80t'"));
  s->settle();
  ASSERT_TRUE(s->running());
  EXPECT_EQ(s->output().find("Single person"), std::string::npos) << "no broken menu is drawn";

  s->resize(25, 80);
  ASSERT_TRUE(at_menu(*s));
  EXPECT_EQ(s->row_text(1), "");  // the notice is gone
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0));
}

TEST_P(TooSmall, EscgenWaitsWithANoticeToo) {
  const SmallTerminal& size = GetParam();
  auto s = start(ESCGEN_BINARY, {}, size.rows, size.columns);
  ASSERT_TRUE(s->wait_for_text("escgen needs a terminal of 80x25 or larger"));
  s->resize(25, 80);
  ASSERT_TRUE(s->wait_for_text_at(21, 1, "Enter the codes for ESCGEN.ZEB? "));
  ASSERT_TRUE(s->wait_for_cursor(21, 33));
  s->type("27 64\r27 64\r");
  EXPECT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(read_file("escgen.zeb"), "\x1b@");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmall,
                         testing::Values(SmallTerminal{"60x20", 20, 60},
                                         SmallTerminal{"80x24", 24, 80}),
                         [](const testing::TestParamInfo<SmallTerminal>& info) {
                           return std::string("Terminal") + std::to_string(info.param.columns) +
                                  "x" + std::to_string(info.param.rows);
                         });

// A key typed at the notice was typed at a screen the user could not see: it is dropped.
TEST_F(Terminal, AKeyTypedAtTheNoticeIsDropped) {
  worked_example::family().write(dir_ / "paf");
  auto s = start(ZEB_BINARY, {"<paf>", "WN"}, 24, 80);
  ASSERT_TRUE(s->wait_for_text("This one is 80x24."));
  s->type("8");  // the licence screen, were it acted on
  s->settle();
  s->resize(25, 80);
  ASSERT_TRUE(at_menu(*s));
  const std::string menu = s->screen_dump();
  s->settle(milliseconds(300));
  EXPECT_EQ(s->screen_dump(), menu);
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0));
}

// --- Asking the terminal for the size --------------------------------------------------------

struct SizeRequest {
  const char* name;
  const char* program;
  int rows;
  int columns;
  std::string request;  // what the program sends; the side that is large enough stays
};

class AskedForSize : public Terminal, public testing::WithParamInterface<SizeRequest> {};

TEST_P(AskedForSize, ATerminalThatTakesTheRequestShowsNoNotice) {
  const SizeRequest& r = GetParam();
  worked_example::family().write(dir_ / "paf");
  const bool zeb = std::string(r.program) == ZEB_BINARY;
  auto s =
      start(r.program, zeb ? std::vector<std::string>{"<paf>", "WN"} : std::vector<std::string>{},
            r.rows, r.columns);
  ASSERT_TRUE(s->wait_until([&] { return s->output().find(r.request) != std::string::npos; },
                            "the request for the size"));
  // As xterm does: the window takes the size asked for.
  s->resize(std::max(r.rows, 25), std::max(r.columns, 80));
  if (zeb) {
    ASSERT_TRUE(at_menu(*s));
    s->type("0");
  } else {
    ASSERT_TRUE(s->wait_for_text_at(21, 1, "Enter the codes for ESCGEN.ZEB? "));
    s->type("27 64\r27 64\r");
  }
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_EQ(s->output().find("needs a terminal"), std::string::npos) << "the notice showed";
  EXPECT_EQ(s->output().find(r.request), s->output().rfind(r.request)) << "asked once";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AskedForSize,
    testing::Values(SizeRequest{"zeb_80x24", ZEB_BINARY, 24, 80, "\x1b[8;25;80t"},
                    SizeRequest{"zeb_60x20", ZEB_BINARY, 20, 60, "\x1b[8;25;80t"},
                    SizeRequest{"zeb_120x24", ZEB_BINARY, 24, 120, "\x1b[8;25;120t"},
                    SizeRequest{"escgen_80x24", ESCGEN_BINARY, 24, 80, "\x1b[8;25;80t"}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminal that is not xterm-like is not asked; the notice shows at once.
TEST_F(Terminal, OtherTerminalsAreNotAskedForTheSize) {
  worked_example::family().write(dir_ / "paf");
  environment_["TERM"] = "linux";
  auto s = start(ZEB_BINARY, {"<paf>", "WN"}, 24, 80);
  ASSERT_TRUE(s->wait_for_text("This one is 80x24.", milliseconds(400)));
  EXPECT_FALSE(std::regex_search(s->output(), std::regex("\x1b\\[8;[0-9]+;[0-9]+t")));
  s->type(keys::kCtrlC);
  EXPECT_TRUE(s->wait_for_exit_code(130));
}

// --- Alt and a key: one key that nothing takes -----------------------------------------------

TEST_F(Terminal, AltOneAtTheMenuDoesNothing) {
  worked_example::family().write(dir_ / "paf");
  auto s = start(ZEB_BINARY, {"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  const std::string menu = s->screen_dump();
  s->type(
      "\x1b"
      "1");  // what Alt+1 sends
  s->settle(milliseconds(300));
  EXPECT_EQ(s->screen_dump(), menu);
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0));
}

TEST_F(Terminal, AltCAtTheOverflowPromptDoesNothing) {
  worked_example::family_with_many_children().write(dir_ / "paf");
  auto s = start(ZEB_BINARY, {"<paf>", "WN"});
  ASSERT_TRUE(at_overflow_prompt(*s));
  const std::string at_prompt = s->screen_dump();
  s->type(
      "\x1b"
      "c");  // Alt+c
  s->settle(milliseconds(300));
  EXPECT_EQ(s->screen_dump(), at_prompt);
  EXPECT_EQ(read_file("lpt1.out").find("Page: 2"), std::string::npos) << "the card went on";
  s->type("c");
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  EXPECT_NE(read_file("lpt1.out").find("MARRIAGE CARD:  MRIN= 8       Page: 2 \r\n"),
            std::string::npos);
}

TEST_F(Terminal, EveryResizeRedrawsTheWholeScreen) {
  worked_example::family().write(dir_ / "paf");
  auto s = start(ZEB_BINARY, {"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  s->type("1");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, "Enter RIN to print? "));
  s->type("12");  // half an answer: the question waits on

  // Larger: the whole screen again, at the same place, with the typed digits.
  std::size_t before = s->output().size();
  s->resize(30, 100);
  ASSERT_TRUE(s->wait_for_text_at(1, 1, "Enter RIN to print? 12"));
  ASSERT_TRUE(s->wait_until(
      [&] { return s->output().find("\x1b[2J", before) != std::string::npos; }, "a full redraw"));
  EXPECT_TRUE(s->wait_for_cursor(1, 23));

  // Smaller: the notice; large enough again: the screen as it was.
  s->resize(24, 80);
  ASSERT_TRUE(s->wait_for_text("This one is 80x24."));
  s->resize(25, 80);
  ASSERT_TRUE(s->wait_for_text_at(1, 1, "Enter RIN to print? 12"));
  EXPECT_TRUE(s->wait_for_cursor(1, 23));
  s->type("\r");
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0));
}

TEST_F(Terminal, CtrlCAtTheNoticeEndsAtOnceAndLeavesAClearTerminal) {
  worked_example::family().write(dir_ / "paf");
  auto s = start(ZEB_BINARY, {"<paf>", "WN"}, 24, 80);
  ASSERT_TRUE(s->wait_for_text("This one is 80x24."));
  s->type(keys::kCtrlC);
  ASSERT_TRUE(s->wait_for_exit_code(130));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(s->row_text(row), "") << row;
  EXPECT_EQ(s->cursor(), (CursorPosition{1, 1}));
}

// A pipe or a file is no terminal: the screen goes there as before, whatever the size of the
// terminal the keys come from.
TEST_F(Terminal, ScreenToAFileGetsNoNotice) {
  worked_example::family().write(dir_ / "paf");
  LaunchOptions options;
  options.arguments = {"-c", "exec \"$0\" '<paf> WN' > screen.log", ZEB_BINARY};
  options.working_directory = dir_;
  options.rows = 20;
  options.columns = 60;
  options.environment["ZEB_LPT1"] = (dir_ / "lpt1.out").string();
  PtySession s("/bin/sh", options);
  ASSERT_TRUE(
      s.wait_until([&] { return read_file("screen.log").find("0  Quit") != std::string::npos; },
                   "the menu in screen.log"));
  s.type("0");
  ASSERT_TRUE(s.wait_for_exit_code(0));
  EXPECT_EQ(read_file("screen.log").find("needs a terminal"), std::string::npos);
}

// A file-size limit makes the printer file's write fail: an error stop like any other, with
// the terminal given back as it was.
TEST_F(Terminal, AFileSizeLimitIsAPrinterThatCannotBeWritten) {
  worked_example::family().write(dir_ / "paf");
  LaunchOptions options;
  options.arguments = {"-c", "ulimit -f 2; exec \"$0\" '<paf> WN'", ZEB_BINARY};
  options.working_directory = dir_;
  options.environment["ZEB_LPT1"] = (dir_ / "lpt1.out").string();
  PtySession s("/bin/sh", options);
  ASSERT_TRUE(at_menu(s));
  s.type("3");  // a range of individual cards, far more than the limit
  ASSERT_TRUE(s.wait_for_text_at(1, 1, "Starting RIN? "));
  s.type("1\r");
  ASSERT_TRUE(s.wait_for_text("Ending RIN? "));
  s.type("30\r");
  // A printer file is written in large pieces: these cards go out, and fail, at the end.
  ASSERT_TRUE(at_menu(s));
  s.type("0");
  ASSERT_TRUE(s.wait_for_text("File too large"));
  ASSERT_TRUE(s.wait_for_text("Hit any key to return to system"));
  s.type("x");
  ASSERT_TRUE(s.wait_for_exit_code(1));
  const TerminalModes modes = s.terminal_modes();
  EXPECT_TRUE(modes.canonical && modes.echo && modes.signals);
}

// --- The end of the program: the shell's prompt on a line of its own -------------------------

TEST_F(Terminal, TheLastLineIsEndedAfterAnErrorStop) {
  auto s = start(ZEB_BINARY, {"<nodir>", "WN"});
  ASSERT_TRUE(s->wait_for_text("Hit any key to return to system"));
  s->type("x");
  ASSERT_TRUE(s->wait_for_exit_code(1));
  int message_row = 0;
  for (int row = 1; row <= 25; ++row) {
    if (s->row_text(row) == "Hit any key to return to system") message_row = row;
  }
  ASSERT_NE(message_row, 0) << s->screen_dump();
  EXPECT_EQ(s->cursor(), (CursorPosition{message_row + 1, 1}));
}

TEST_F(Terminal, TheLastLineIsEndedAfterCtrlCInAnAnswer) {
  worked_example::family().write(dir_ / "paf");
  auto s = start(ZEB_BINARY, {"<paf>", "WN"});
  ASSERT_TRUE(at_menu(*s));
  s->type("1");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, "Enter RIN to print? "));
  s->type("12");
  ASSERT_TRUE(s->wait_for_text_at(1, 1, "Enter RIN to print? 12"));
  s->type(keys::kCtrlC);
  ASSERT_TRUE(s->wait_for_exit_code(130));
  EXPECT_EQ(s->cursor().column, 1);
  EXPECT_EQ(s->cursor().row, 2);
}

// --- The echo of an answer shows before a slow printer takes the card ------------------------

TEST_F(Terminal, OverflowAnswerShowsWhileASlowPrinterHasNotTakenTheCard) {
  worked_example::family_with_many_children().write(dir_ / "paf");
  // The printer takes nothing for a while: the bytes reach spooled.prn only after that.
  environment_["ZEB_LPT1"] = "|sleep 3; cat > spooled.prn";
  auto s = start(ZEB_BINARY, {"<paf>", "WN"});
  ASSERT_TRUE(at_overflow_prompt(*s));
  const std::size_t before = s->output().size();
  s->type("c");
  // The echo is drawn on its own (the cursor to row 1 after the prompt, perhaps a colour,
  // the c), before the program goes on to the continuation card and the menu that replaces
  // the screen. The terminal is read as bytes: the menu may follow in the same moment.
  const std::regex echo("\x1b\\[1;39H(\x1b\\[[0-9;]*m)?c");
  ASSERT_TRUE(s->wait_until([&] { return std::regex_search(s->output().substr(before), echo); },
                            "the echoed c"));
  EXPECT_EQ(read_file("spooled.prn").find("Page: 2"), std::string::npos)
      << "the printer took the card before the echo was drawn";
  ASSERT_TRUE(at_menu(*s));
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0, milliseconds(10000)));
  EXPECT_NE(read_file("spooled.prn").find("MARRIAGE CARD:  MRIN= 8       Page: 2 \r\n"),
            std::string::npos);
}

// --- --help and --version --------------------------------------------------------------------

struct InfoCase {
  const char* name;
  const char* program;
  const char* argument;
  std::string first_line;
};

class InfoOption : public Terminal, public testing::WithParamInterface<InfoCase> {};

TEST_P(InfoOption, AnswersOnStandardOutputAndTouchesNoFile) {
  const InfoCase& c = GetParam();
  // ZEB_LPT1 unset: a printer opened by mistake would make LPT1.PRN here.
  LaunchOptions options;
  options.arguments = {c.argument};
  options.working_directory = dir_;
  PtySession s(c.program, options);
  ASSERT_TRUE(s.wait_for_exit_code(0));
  EXPECT_EQ(s.row_text(1), c.first_line) << s.screen_dump();
  EXPECT_EQ(s.output().find("\x1b["), std::string::npos) << "a screen was drawn";
  EXPECT_TRUE(files().empty()) << testing::PrintToString(files());
}

const std::string kVersion = ZEB_EXPECTED_VERSION;

INSTANTIATE_TEST_SUITE_P(
    Programs, InfoOption,
    testing::Values(
        InfoCase{"zeb_help", ZEB_BINARY, "--help",
                 "Usage: zeb [\"<PATH> [W{Y/N}] [F{Y/N}] [G{Y/N}] [P{1/2}] [L##] [{AN/A##}] "
                 "[O##]\"]"},
        InfoCase{"zeb_version", ZEB_BINARY, "--version", "zeb (KIN-TOOLS index cards) " + kVersion},
        InfoCase{"escgen_help", ESCGEN_BINARY, "--help", "Usage: escgen"},
        InfoCase{"escgen_version", ESCGEN_BINARY, "--version",
                 "escgen (KIN-TOOLS index cards) " + kVersion},
        InfoCase{"paf_gedcom_help", PAF_GEDCOM_BINARY, "--help",
                 "Usage: paf-gedcom import FILE.ged DIR [--force] [--report FILE]"},
        InfoCase{"paf_gedcom_version", PAF_GEDCOM_BINARY, "--version",
                 "paf-gedcom (KIN-TOOLS index cards) " + kVersion}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
