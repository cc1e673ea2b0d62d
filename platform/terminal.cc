#include "platform/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/cp437.h"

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

Terminal::Terminal(int fd) : fd_(fd) {}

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

void Terminal::draw(const dos::Screen& screen) {
  std::string out;
  out += "\x1b[?25l\x1b[?7l";  // hide the cursor and stop line wrapping while drawing
  bool everything = !drawn_once_;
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
  append_cursor_position(out, screen.row(), std::min(screen.column(), dos::kScreenColumns));
  out += "\x1b[?7h\x1b[?25h";
  drawn_once_ = true;
  send(out);
}

void Terminal::finish(const dos::Screen& screen) {
  draw(screen);
  // The shell's prompt comes where the cursor is left. That is the model's cursor when
  // nothing follows it on the screen (the usual end: the cursor after the last text), else
  // the start of the row below the last one holding a character.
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
  if (text_after_cursor) {
    row = last_used + 1;
    column = 1;
  } else if (column > dos::kScreenColumns) {
    row += 1;  // the deferred wrap at the end of a full row
    column = 1;
  }
  std::string out = "\x1b[0m";
  if (row <= dos::kScreenRows) {
    append_cursor_position(out, row, column);
  } else {
    append_cursor_position(out, dos::kScreenRows, 1);
    out += "\r\n";  // on a 25-row terminal this scrolls one line, keeping all of the screen
  }
  send(out);
}

}  // namespace platform
