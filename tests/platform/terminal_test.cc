/*
 * Checks Terminal by replaying its output in a libvterm emulator and comparing the emulated screen
 * with the dos::Screen model that was drawn. The fixture's Terminal writes to a memory file;
 * take_output() reads what was added and feeds it to the emulator, so cell(), cursor() and
 * expect_shows() see a draw only after take_output() has run. Later tests look at the bytes
 * themselves, to check that a redraw sends only changes and that finish() leaves the cursor and
 * colours fit for a shell prompt.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "dos/cp437.h"

namespace platform {
namespace {

// A terminal of the given size that reads back what the Terminal writes to a memory file.
class TerminalTest : public testing::Test {
 protected:
  void SetUp() override { open_terminal(dos::kScreenRows, dos::kScreenColumns); }
  void TearDown() override {
    if (vt_) vterm_free(vt_);
    if (fd_ >= 0) close(fd_);
  }
  void open_terminal(int rows, int columns) {
    // Releases the terminal that SetUp() opened when a test asks for another size; on the first
    // call there is none, as vt_ is null and fd_ is -1.
    TearDown();
    fd_ = memfd_create("terminal_test", 0);
    ASSERT_GE(fd_, 0);
    offset_ = 0;
    rows_ = rows;
    columns_ = columns;
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    terminal_ = std::make_unique<Terminal>(fd_);
  }
  // What the terminal was sent since the last call, after it went into the vterm.
  std::string take_output() {
    std::string out;
    char buffer[65536];
    ssize_t n;
    // The Terminal writes through this same descriptor, whose position stands after its last
    // output. pread() with an offset of its own reads the new bytes without moving that position.
    while ((n = pread(fd_, buffer, sizeof buffer, offset_)) > 0) {
      out.append(buffer, n);
      offset_ += n;
    }
    vterm_input_write(vt_, out.data(), out.size());
    return out;
  }
  VTermScreenCell cell(int row, int column) {
    VTermScreenCell c{};
    // The tests count rows and columns from 1 like the model, vterm from 0.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  std::pair<int, int> cursor() {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }
  // Every cell of the model shows on the terminal as its character in its colours.
  void expect_shows(const dos::Screen& model) {
    for (int row = 1; row <= dos::kScreenRows; ++row) {
      for (int column = 1; column <= dos::kScreenColumns; ++column) {
        const dos::Cell& m = model.cell(row, column);
        VTermScreenCell c = cell(row, column);
        char32_t expected = dos::cp437_to_unicode(m.character);
        if (expected == 0) expected = U' ';
        ASSERT_EQ(c.chars[0], expected) << row << "," << column;
        // A VTermColor is a union of palette and RGB forms, so its index means something only once
        // the kind is known.
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg)) << row << "," << column;
        // DOS and ANSI colour numbers have the red and blue bits swapped: DOS blue 1 is palette 4,
        // and yellow 14 is palette 11.
        ASSERT_EQ(c.fg.indexed.idx, kAnsiIndex[m.foreground]) << row << "," << column;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.bg)) << row << "," << column;
        ASSERT_EQ(c.bg.indexed.idx, kAnsiIndex[m.background]) << row << "," << column;
      }
    }
  }
  static dos::Screen sample_screen() {
    dos::Screen s;
    s.set_colors(dos::kYellow, dos::kBlue);
    s.clear();
    s.print("\xC9\xCD\xCD\xBB Genealogy \x01\x03 caf\x82");
    s.locate(25, 75);
    s.print("abcdZ");  // the last cell of the screen
    s.locate(12, 13);
    return s;
  }

  // The terminal's palette index of each DOS colour.
  static constexpr int kAnsiIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

  int fd_ = -1;
  off_t offset_ = 0;
  int rows_ = 0, columns_ = 0;
  VTerm* vt_ = nullptr;
  // Belongs to vt_ and goes away with it, so it is never freed by itself.
  VTermScreen* screen_ = nullptr;
  std::unique_ptr<Terminal> terminal_;
};

TEST_F(TerminalTest, FirstDrawShowsEveryCellWithoutScrolling) {
  dos::Screen model = sample_screen();
  terminal_->draw(model);
  std::string out = take_output();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);     // the first draw clears
  EXPECT_EQ(out.find("\x1b[?1049"), std::string::npos);  // on the normal screen
  expect_shows(model);
  EXPECT_EQ(cell(1, 1).chars[0], U'╔');  // row 1 is still row 1: cell 25,80 did not scroll
  EXPECT_EQ(cursor(), std::make_pair(12, 13));
}

TEST_F(TerminalTest, WiderAndTallerTerminal) {
  open_terminal(30, 100);
  dos::Screen model = sample_screen();
  model.locate(3, 80);
  model.print("x");  // the cursor waits at column 81
  terminal_->draw(model);
  take_output();
  expect_shows(model);
  // 0 marks a cell that holds no character; a space sent there would read as U' '.
  EXPECT_EQ(cell(25, 81).chars[0], 0u);  // nothing beyond the model
  EXPECT_EQ(cursor(), std::make_pair(3, 80));
}

TEST_F(TerminalTest, NonBlockingOutputThatFillsUpLosesNothing) {
  int fds[2];
  // Both ends start non-blocking. The reader thread makes its own end blocking again, since a
  // read() of an empty pipe would otherwise return -1 and end its loop; the writing end stays
  // non-blocking.
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  std::string received;
  std::thread reader([&] {
    int flags = fcntl(fds[0], F_GETFL);
    fcntl(fds[0], F_SETFL, flags & ~O_NONBLOCK);
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
      received.append(buffer, n);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  dos::Screen model;  // box characters everywhere: three bytes a cell, more than the pipe holds
  // 25 rows of 80 cells at three bytes each are 6000 bytes before any colour codes, against a pipe
  // of 4096 with a slow reader, so the writer has to cope with a full pipe.
  for (int row = 1; row <= dos::kScreenRows; ++row) {
    model.set_colors(row % 16, row % 8);
    model.locate(row, 1);
    model.print(std::string(dos::kScreenColumns, static_cast<char>(0xB0 + row % 48)));
  }
  {
    Terminal terminal(fds[1]);
    terminal.draw(model);
  }
  // With the last writing end closed the reader gets end of file and leaves its loop. The join
  // must come before received is used here.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  vterm_input_write(vt_, received.data(), received.size());
  expect_shows(model);
}

TEST_F(TerminalTest, LaterDrawsSendOnlyTheChanges) {
  dos::Screen model = sample_screen();
  terminal_->draw(model);
  take_output();
  model.locate(5, 40);
  model.print("Q");
  terminal_->draw(model);
  std::string out = take_output();
  // A full redraw would need at least one byte for each of the 2000 cells, so a size below 80
  // shows that only the change was sent.
  EXPECT_LT(out.size(), 80u) << out;
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  expect_shows(model);
  EXPECT_EQ(cursor(), std::make_pair(5, 41));

  terminal_->draw(model);  // nothing changed: nothing is sent
  EXPECT_EQ(take_output(), "");
  model.print("");  // an operation that changes nothing shown
  model.locate(5, 41);
  terminal_->draw(model);
  EXPECT_EQ(take_output(), "");

  model.locate(20, 1);  // only the cursor moved: only the cursor and modes
  terminal_->draw(model);
  out = take_output();
  // In order: hide the cursor, turn automatic wrap off, go to row 20 column 1, turn wrap on, show
  // the cursor.
  EXPECT_EQ(out, "\x1b[?25l\x1b[?7l\x1b[20;1H\x1b[?7h\x1b[?25h");
  EXPECT_EQ(cursor(), std::make_pair(20, 1));
}

TEST_F(TerminalTest, AllSixteenColours) {
  dos::Screen model;
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      model.set_colors(fg, bg);
      // Each pair of colours gets its own cell: foreground 0 to 15 in rows 1 to 16, background 0
      // to 7 in the odd columns 1 to 15.
      model.locate(fg + 1, bg * 2 + 1);
      model.print("#");
    }
  }
  terminal_->draw(model);
  take_output();
  expect_shows(model);
  // Yellow is bright palette colour 11, so 90 + 3 = 93; blue as a background is palette colour 4,
  // so 40 + 4 = 44.
  EXPECT_EQ(sgr_colours(dos::kYellow, dos::kBlue), "93;44");
  EXPECT_EQ(sgr_colours(7, 0), "37;40");
}

TEST_F(TerminalTest, RingsOncePerNewBeep) {
  dos::Screen model;
  model.beep();
  model.beep();
  terminal_->draw(model);
  std::string out = take_output();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2);
  terminal_->draw(model);
  out = take_output();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 0);
}

TEST_F(TerminalTest, FinishResetsTheAttributesLast) {
  dos::Screen model;
  model.set_colors(dos::kYellow, dos::kBlue);
  model.clear();
  terminal_->draw(model);
  take_output();
  model.locate(10, 5);
  model.print("!");
  terminal_->finish(model);
  std::string out = take_output();
  // Finding the same place from the front and from the back means there is no second colour
  // change. The closing reset does not match, as it has "m" after the 0.
  EXPECT_EQ(out.find("\x1b[0;"), out.rfind("\x1b[0;"));  // one colour change, for the "!"
  EXPECT_EQ(cell(10, 5).chars[0], U'!');
  ASSERT_NE(out.rfind("\x1b[0m"), std::string::npos);
  EXPECT_GT(out.rfind("\x1b[0m"), out.rfind("\x1b[0;"));
}

TEST_F(TerminalTest, FinishLeavesTheCursorWhereThePromptOverwritesNothing) {
  struct Case {
    const char* name;
    std::function<void(dos::Screen&)> leave;
    std::pair<int, int> cursor;
  };
  // The expected cursor is column 1 of the first row below all text, or where it already stands if
  // that is column 1 with nothing after it. Text on row 10 with the cursor at 3,7 gives 11,1; text
  // on row 25 has no row below it, so the screen scrolls and the cursor ends at 25,1.
  const Case cases[] = {
      {"after the last text: the line is ended",
       [](dos::Screen& s) {
         s.locate(24, 1);
         s.print("last words");
       },
       {25, 1}},
      {"after the last text on row 25: one line scrolled",
       [](dos::Screen& s) {
         s.locate(25, 1);
         s.print("Hit any key to return to system");
       },
       {25, 1}},
      {"in column 1 already: nothing added",
       [](dos::Screen& s) {
         s.locate(7, 1);
         s.print("done");
         s.new_line();
       },
       {8, 1}},
      {"text below the cursor",
       [](dos::Screen& s) {
         s.locate(10, 1);
         s.print("menu");
         s.locate(3, 7);
       },
       {11, 1}},
      {"text after the cursor on its row",
       [](dos::Screen& s) {
         s.locate(4, 1);
         s.print("abc");
         s.locate(4, 2);
       },
       {5, 1}},
      {"cleared screen", [](dos::Screen& s) { s.clear(); }, {1, 1}},
      {"full last row: one line scrolled",
       [](dos::Screen& s) {
         s.locate(25, 1);
         s.print(std::string(80, 'x'));
       },
       {25, 1}},
  };
  for (const Case& c : cases) {
    // A new terminal for each case, since the cursor and any scrolling of the case before would
    // carry over.
    open_terminal(dos::kScreenRows, dos::kScreenColumns);
    dos::Screen model;
    model.set_colors(dos::kYellow, dos::kBlue);
    model.clear();
    c.leave(model);
    // No draw() comes first: finish() has to show the model itself before it places the cursor.
    terminal_->finish(model);
    take_output();
    EXPECT_EQ(cursor(), c.cursor) << c.name;
  }
}

TEST_F(TerminalTest, FinishBelowAFullScreenScrollsOneLine) {
  dos::Screen model = sample_screen();  // the cursor at 12,13 with text after it
  terminal_->finish(model);
  take_output();
  EXPECT_EQ(cursor(), std::make_pair(25, 1));
  // The "a" was printed at 25,75; one line of scrolling puts it at 24,75 and leaves row 25 free
  // for the prompt.
  EXPECT_EQ(cell(24, 75).chars[0], U'a');  // the last row moved up, nothing was overwritten
}

}  // namespace
}  // namespace platform
