// The harness itself, against /bin/sh: text, colours, cursor, keys, waits, pipes and signals.
#include "tests/support/pty_session.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace e2e {
namespace {

using std::chrono::milliseconds;

// The script runs as `sh -c`, so arguments appended to the result later become $0, $1 and so on
// inside it.
LaunchOptions shell(std::string script) {
  LaunchOptions options;
  options.arguments = {"-c", std::move(script)};
  return options;
}

TEST(PtySession, ReadsTextColoursAndCursor) {
  PtySession s("/bin/sh", shell("printf '\\033[1;33;44mAB\\033[0m \\033[93;44mCD\\033[0m"
                                "\\033[5;10Hxyz'; read line; exit 3"));
  // xyz is printed last, so once it shows, the coloured text before it is on the screen too. The
  // script then blocks in read, which keeps it alive while the cells are examined.
  ASSERT_TRUE(s.wait_for_text_at(5, 10, "xyz"));
  EXPECT_EQ(s.row_text(1), "AB CD");
  EXPECT_EQ(s.text_at(1, 2, 3), "B C");
  EXPECT_TRUE(s.cell(1, 1).is_bright_yellow_on_blue());  // 1;33 counts as bright yellow
  EXPECT_EQ(s.cell(1, 1).foreground.index, colour::kYellow);
  EXPECT_TRUE(s.cell(1, 1).bold);
  // Column 3 is the blank printed after the reset sequence, so it has neither colour.
  EXPECT_FALSE(s.cell(1, 3).is_bright_yellow_on_blue());
  EXPECT_EQ(s.cell(1, 3).background.kind, Colour::Kind::kDefault);
  EXPECT_TRUE(s.cell(1, 4).is_bright_yellow_on_blue());  // 93
  EXPECT_EQ(s.cell(1, 4).foreground.index, colour::kBrightYellow);
  // xyz fills columns 10 to 12, which leaves the cursor in column 13.
  EXPECT_EQ(s.cursor(), (CursorPosition{5, 13}));
  EXPECT_TRUE(s.wait_for_cursor(5, 13));
  s.type("hi");
  s.type(keys::kEnter);
  EXPECT_TRUE(s.wait_for_exit_code(3));
}

TEST(PtySession, DecodesUnicodeAndRgb) {
  // The octal escapes are two UTF-8 characters of three bytes each. Each must take one cell, which
  // puts X in column 3.
  PtySession s("/bin/sh", shell("printf '\\342\\224\\214\\342\\224\\200\\033[38;2;1;2;3mX'"));
  ASSERT_TRUE(s.wait_for_exit_code(0));
  EXPECT_EQ(s.row_text(1), "┌─X");
  EXPECT_EQ(s.cell(1, 1).text, "┌");
  Colour c = s.cell(1, 3).foreground;
  EXPECT_EQ(c.kind, Colour::Kind::kRgb);
  EXPECT_EQ(c.red, 1);
  EXPECT_EQ(c.blue, 3);
  // The screen model holds decoded characters, while output() keeps the raw bytes as they were
  // sent.
  EXPECT_NE(s.output().find("\xe2\x94\x8c"), std::string::npos);
}

TEST(PtySession, WaitsForRowAndPassesArgumentsDirectoryAndEnvironment) {
  // The path is made canonical because pwd may print the directory with symbolic links resolved.
  auto dir = std::filesystem::canonical(std::filesystem::temp_directory_path());
  LaunchOptions o = shell("printf '%s|%s|%s|%s' \"$1\" \"$(pwd)\" \"$ZEB_LPT1\" \"$TERM\"");
  // The first argument after the script becomes $0, so "one two" is $1. Its blank shows that it
  // arrives as a single argument.
  o.arguments.push_back("sh");
  o.arguments.push_back("one two");
  o.environment["ZEB_LPT1"] = "printer.out";
  o.working_directory = dir;
  PtySession s("/bin/sh", o);
  EXPECT_TRUE(s.wait_for_row(1, "one two|" + dir.string() + "|printer.out|xterm"));
  EXPECT_TRUE(s.wait_for_exit_code(0));
}

TEST(PtySession, FailedWaitShowsTheScreen) {
  PtySession s("/bin/sh", shell("printf 'hello there'; read line"));
  ASSERT_TRUE(s.wait_for_text("hello"));
  auto start = std::chrono::steady_clock::now();
  testing::AssertionResult r = s.wait_for_text("never shown", milliseconds(200));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ASSERT_FALSE(r);
  std::string message = r.message();
  EXPECT_NE(message.find("never shown"), std::string::npos);
  // The dump numbers its rows in two columns and keeps the blanks after the text.
  EXPECT_NE(message.find(" 1 |hello there "), std::string::npos);
  EXPECT_NE(message.find("25 |"), std::string::npos);
  EXPECT_FALSE(s.wait_for_exit(milliseconds(100)));
}

TEST(PtySession, WaitFailsAtOnceWhenTheProgramEnds) {
  PtySession s("/bin/sh", shell("printf 'bye'; exit 2"));
  auto start = std::chrono::steady_clock::now();
  // The limit of 4 seconds lies above the 2 seconds allowed below, so the test passes only if the
  // end of the program cuts the wait short.
  EXPECT_FALSE(s.wait_for_text("never shown", milliseconds(4000)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(s.wait_for_exit_code(2));
  EXPECT_FALSE(s.wait_for_exit_code(0));
}

TEST(PtySession, InputFromAPipeEnds) {
  LaunchOptions o = shell(
      "[ -t 0 ] || printf 'pipe '; [ -t 1 ] && printf 'tty '; "
      "while read line; do printf '<%s>' \"$line\"; done; printf end");
  o.stdin_from_pipe = true;
  PtySession s("/bin/sh", o);
  ASSERT_TRUE(s.wait_for_text("pipe tty"));
  s.type("abc\n");
  ASSERT_TRUE(s.wait_for_text("<abc>"));
  s.close_input();
  // The shell prints end only after read meets the end of the input, so this shows that
  // close_input() reached it.
  EXPECT_TRUE(s.wait_for_text("<abc>end"));
  EXPECT_TRUE(s.wait_for_exit_code(0));
}

TEST(PtySession, CtrlCRaisesSigintThroughTheTerminal) {
  // exec puts sleep in the place of the shell, so the status seen later is that of sleep itself.
  PtySession s("/bin/sh", shell("printf ready; exec sleep 30"));
  ASSERT_TRUE(s.wait_for_text("ready"));
  s.settle();  // let exec take place, so the signal reaches sleep
  s.type(keys::kCtrlC);
  ASSERT_TRUE(s.wait_for_exit());
  ASSERT_FALSE(s.exit_status()->exited);
  EXPECT_EQ(s.exit_status()->signal, SIGINT);
}

TEST(PtySession, SendsSignalsAndKillsTheProgramWhenDestroyed) {
  {
    PtySession s("/bin/sh", shell("printf ready; exec sleep 30"));
    ASSERT_TRUE(s.wait_for_text("ready"));
    s.send_signal(SIGTERM);
    ASSERT_TRUE(s.wait_for_exit());
    EXPECT_EQ(s.exit_status()->signal, SIGTERM);
  }
  auto start = std::chrono::steady_clock::now();
  {
    // Nothing ends this sleep before the block closes, so the destructor must. Waiting the sleep
    // out would take 30 seconds and break the limit below.
    PtySession s("/bin/sh", shell("sleep 30"));
    s.settle(milliseconds(50));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(PtySession, ReadsTheTerminalModesAfterTheEnd) {
  {
    PtySession s("/bin/sh", shell("stty raw -echo; printf raw; read x; exit 0"));
    ASSERT_TRUE(s.wait_for_text("raw"));
    EXPECT_FALSE(s.terminal_modes().canonical);
    // Raw mode no longer turns a carriage return into a newline, so the newline that ends read is
    // sent as such.
    s.type("x\n");
    ASSERT_TRUE(s.wait_for_exit_code(0));
    EXPECT_FALSE(s.terminal_modes().echo);  // left raw
  }
  PtySession s("/bin/sh", shell("stty raw -echo; stty sane"));
  ASSERT_TRUE(s.wait_for_exit_code(0));
  TerminalModes modes = s.terminal_modes();
  EXPECT_TRUE(modes.canonical);
  EXPECT_TRUE(modes.echo);
  EXPECT_TRUE(modes.signals);
}

TEST(PtySession, ReportsAProgramThatCannotStart) {
  PtySession s("/nonexistent/program", LaunchOptions{});
  EXPECT_TRUE(s.wait_for_exit_code(127));
  EXPECT_NE(s.output().find("cannot run"), std::string::npos);
}

// The size given at the start is the terminal's, and a resize reaches the program as SIGWINCH
// with the new size, while the screen model takes the new size too. The shell sets its trap
// before it shows the size, so a resize right after cannot come before the trap.
TEST(PtySession, StartsAtTheGivenSizeAndResizes) {
  // The inner stty runs when the trap fires, so it reports the new size. The shell runs a trap
  // only after its current command ends, and the short sleeps keep that delay small.
  LaunchOptions options = shell(
      "trap 'echo \"now $(stty size)\"; exit 0' WINCH; echo \"size $(stty size)\"; "
      "while :; do sleep 0.05; done");
  options.rows = 20;
  options.columns = 60;
  PtySession s("/bin/sh", options);
  ASSERT_TRUE(s.wait_for_text("size 20 60"));
  EXPECT_EQ(s.rows(), 20);
  EXPECT_EQ(s.columns(), 60);
  s.resize(25, 80);
  ASSERT_TRUE(s.wait_for_text("now 25 80"));
  EXPECT_EQ(s.columns(), 80);
  EXPECT_TRUE(s.wait_for_exit_code(0));
}

}  // namespace
}  // namespace e2e
