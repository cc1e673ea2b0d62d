#include "platform/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "dos/cp437.h"
#include "platform/terminal_size.h"

namespace platform {
namespace {

// DOS colour number to the ANSI colour number: DOS counts blue, green, cyan, red; ANSI red,
// green, yellow, blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_cursor_position(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

constexpr int kLongestGapToResend = 6;

bool is_blank(unsigned char c) { return c == ' ' || c == 0 || c == 0xFF; }

}  // namespace

std::string sgr_colours(int foreground, int background) {
  foreground &= 15;
  background &= 7;
  int fg = foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  int bg = 40 + kAnsiColour[background];
  return std::to_string(fg) + ";" + std::to_string(bg);
}

bool takes_resize_requests(std::string_view terminal_type) {
  return terminal_type.starts_with("xterm") || terminal_type.starts_with("rxvt");
}

Terminal::Terminal(int fd, std::string program_name, bool ask_for_size)
    : fd_(fd),
      program_name_(std::move(program_name)),
      is_terminal_(isatty(fd) == 1),
      ask_for_size_(ask_for_size) {}

void Terminal::send(const std::string& bytes) {
  std::size_t done = 0;
  while (!broken_ && done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;  // finish the draw; the signal is seen later
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever started the program: wait until it takes
      // more.
      pollfd pfd{fd_, POLLOUT, 0};
      if (poll(&pfd, 1, 5000) > 0) continue;
    }
    if (n <= 0) {
      broken_ = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
}

std::string Terminal::size_notice(const std::string& program_name, int rows, int columns) {
  const std::string needed =
      std::to_string(dos::kScreenColumns) + "x" + std::to_string(dos::kScreenRows);
  // Short lines, so that even a narrow terminal shows them whole.
  return program_name + " needs a terminal of " + needed + " or larger (columns x rows).\r\n" +
         "This one is " + std::to_string(columns) + "x" + std::to_string(rows) + ".\r\n" +
         "Resize the window to at least " + needed + ", or press Ctrl-C\r\n" +
         "and run: printf '\\033[8;" + std::to_string(dos::kScreenRows) + ";" +
         std::to_string(dos::kScreenColumns) + "t'  then start " + program_name + " again.\r\n" +
         program_name + " goes on as soon as the terminal is large enough.";
}

bool Terminal::too_small() const {
  return rows_ != 0 && (rows_ < dos::kScreenRows || columns_ < dos::kScreenColumns);
}

void Terminal::learn_size() {
  std::optional<TerminalSize> size = terminal_size(fd_);
  rows_ = size ? size->rows : 0;
  columns_ = size ? size->columns : 0;
  size_known_ = true;
}

bool Terminal::ask_for_room() {
  ask_for_size_ = false;
  // Never smaller than it is: only the side that is too short grows.
  const int rows = std::max(rows_, dos::kScreenRows);
  const int columns = std::max(columns_, dos::kScreenColumns);
  send("\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t");
  const auto deadline = std::chrono::steady_clock::now() + kResizeMoment;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !wait_for_resize(left)) return false;
    take_resize();
    learn_size();
    if (!too_small()) return true;
  }
}

void Terminal::end_notice() {
  if (!notice_shown_) return;
  notice_shown_ = false;
  if (on_notice_ended_) on_notice_ended_();
}

bool Terminal::make_room(bool may_wait) {
  if (!is_terminal_) return true;
  auto show_notice = [this] {
    send("\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?25h" + size_notice(program_name_, rows_, columns_));
    notice_shown_ = true;
    drawn_once_ = false;  // whatever shows once there is room, it is not the screen
  };
  const bool resized = take_resize();
  if (resized || !size_known_) learn_size();
  if (resized) drawn_once_ = false;  // every resize draws the whole screen again
  if (!too_small()) {
    end_notice();
    return true;
  }
  if (may_wait && ask_for_size_ && ask_for_room()) {
    drawn_once_ = false;
    return true;
  }
  if (!notice_shown_ || resized) show_notice();
  if (!may_wait) return false;
  for (;;) {
    if (!wait_for_resize()) return true;  // resizes cannot be noticed: draw what fits
    take_resize();
    learn_size();
    if (!too_small()) {
      end_notice();
      return true;
    }
    show_notice();
  }
}

void Terminal::draw(const dos::Screen& screen) {
  if (!make_room(waits_for_size_)) return;
  const bool everything = !drawn_once_;
  if (!everything && screen.version() == drawn_version_) return;  // nothing changed
  std::string out;
  if (everything) out += "\x1b[0m\x1b[H\x1b[2J";
  int cursor_row = 0, cursor_column = 0;  // where the terminal cursor is; 0 = not known
  int fg = -1, bg = -1;                   // colours in effect; -1 = not known
  auto send_cell = [&](int row, int column) {
    const dos::Cell& cell = screen.cell(row, column);
    if (cell.foreground != fg || cell.background != bg) {
      out += "\x1b[0;" + sgr_colours(cell.foreground, cell.background) + "m";
      fg = cell.foreground;
      bg = cell.background;
    }
    char32_t c = dos::cp437_to_unicode(cell.character);
    dos::append_utf8(out, c == 0 ? U' ' : c);
    shown_[row - 1][column - 1] = cell;
    cursor_row = row;
    // After the last column the cursor stays put or moves on, depending on the terminal's
    // width: its place is not known.
    cursor_column = column < dos::kScreenColumns ? column + 1 : 0;
  };
  for (int row = 1; row <= dos::kScreenRows; ++row) {
    // A row that no operation touched since the last draw shows as it did.
    if (!everything && screen.row_version(row) <= drawn_version_) continue;
    // A row touched but as it was (most rows after a clear) is passed over at once.
    static_assert(sizeof(dos::Cell) == 3, "cells compare as bytes");
    if (!everything &&
        std::memcmp(&screen.cell(row, 1), shown_[row - 1].data(), sizeof shown_[row - 1]) == 0) {
      continue;
    }
    for (int column = 1; column <= dos::kScreenColumns; ++column) {
      if (!everything && screen.cell(row, column) == shown_[row - 1][column - 1]) continue;
      if (row == cursor_row && cursor_column != 0 && column > cursor_column &&
          column - cursor_column <= kLongestGapToResend) {
        // A short run of unchanged cells costs less sent again than a cursor move.
        while (cursor_column < column) send_cell(row, cursor_column);
      } else if (row != cursor_row || column != cursor_column) {
        append_cursor_position(out, row, column);
      }
      send_cell(row, column);
    }
  }
  for (; beeps_rung_ < screen.beeps(); ++beeps_rung_) out += '\a';
  drawn_version_ = screen.version();
  drawn_once_ = true;
  const int row = screen.row();
  const int column = std::min(screen.column(), dos::kScreenColumns);
  if (out.empty() && row == cursor_row_ && column == cursor_column_) return;  // nothing to show
  // The cursor is hidden and line wrapping off while the cells go out.
  out.insert(0, "\x1b[?25l\x1b[?7l");
  append_cursor_position(out, row, column);
  out += "\x1b[?7h\x1b[?25h";
  cursor_row_ = row;
  cursor_column_ = column;
  send(out);
}

void Terminal::finish(const dos::Screen& screen) {
  if (!make_room(false)) {
    // Nothing of the screen fits: the notice goes, the shell gets a clean terminal.
    send("\x1b[0m\x1b[H\x1b[2J");
    return;
  }
  const bool waits = waits_for_size_;
  waits_for_size_ = false;
  draw(screen);
  waits_for_size_ = waits;
  // The shell's prompt comes where the cursor is left. That is after the model's cursor when
  // nothing follows it on the screen (the usual end: the cursor after the last text), else
  // the start of the row below the last one holding a character. A line the cursor is in
  // the middle of is ended, so that the prompt starts on a line of its own.
  int last_used = 0;               // the last row holding a character
  bool text_after_cursor = false;  // a character at or after the cursor
  for (int row = 1; row <= dos::kScreenRows; ++row) {
    for (int column = 1; column <= dos::kScreenColumns; ++column) {
      if (is_blank(screen.cell(row, column).character)) continue;
      last_used = row;
      if (row > screen.row() || (row == screen.row() && column >= screen.column())) {
        text_after_cursor = true;
      }
    }
  }
  int row = screen.row();
  int column = screen.column();
  bool end_line = false;
  if (text_after_cursor) {
    row = last_used + 1;
    column = 1;
  } else if (column != 1) {
    end_line = true;  // includes the deferred wrap at the end of a full row
  }
  std::string out = "\x1b[0m";
  if (row <= dos::kScreenRows) {
    append_cursor_position(out, row, std::min(column, dos::kScreenColumns));
    if (end_line) out += "\r\n";  // on row 25 this scrolls one line, keeping all of the screen
  } else {
    append_cursor_position(out, dos::kScreenRows, 1);
    out += "\r\n";
  }
  send(out);
}

}  // namespace platform
