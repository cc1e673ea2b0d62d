/*
 * Keeps the cell grid and cursor, with all text going through put, which wraps late and scrolls
 * through new_line. Changed rows are stamped with version_ + 1 before the operation raises
 * version_, so a stamp made after the increment would run one ahead. Neither put nor scroll_up
 * raises version_; their callers must.
 */
#include "dos/screen.h"

#include <algorithm>

namespace dos {

Screen::Screen() { clear(); }

void Screen::set_colors(int foreground, int background) {
  // Out-of-range colours wrap: 30 and 9 give 14 and 1.
  foreground_ = foreground & 15;
  background_ = background & 7;
}

void Screen::clear() {
  Cell blank{' ', static_cast<unsigned char>(foreground_), static_cast<unsigned char>(background_)};
  for (auto& row : cells_) row.fill(blank);
  touch_all_rows();
  row_ = 1;
  column_ = 1;
  ++version_;
}

void Screen::locate(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
  ++version_;
}

void Screen::scroll_up() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  Cell blank{' ', static_cast<unsigned char>(foreground_), static_cast<unsigned char>(background_)};
  cells_.back().fill(blank);
  touch_all_rows();
}

void Screen::new_line() {
  column_ = 1;
  if (row_ == kScreenRows) {
    scroll_up();
  } else {
    ++row_;
  }
  ++version_;
}

void Screen::put(unsigned char c) {
  // The wrap waits for the next character, so filling row 25 to column 80 does not scroll yet.
  if (column_ > kScreenColumns) new_line();
  cells_[row_ - 1][column_ - 1] =
      Cell{c, static_cast<unsigned char>(foreground_), static_cast<unsigned char>(background_)};
  touch_row(row_);
  ++column_;
}

void Screen::print(std::string_view text) {
  for (char c : text) put(static_cast<unsigned char>(c));
  ++version_;
}

void Screen::print_line(std::string_view text) {
  print(text);
  new_line();
}

void Screen::tab_to(int column) {
  column = std::clamp(column, 1, kScreenColumns);
  if (column_ > column) new_line();
  while (column_ < column) put(' ');
  ++version_;
}

void Screen::next_zone() {
  // From column 15, (14 / 14 + 1) * 14 + 1 gives 29; from 71 it gives 85, hence a line end.
  int next = ((column_ - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
  if (next > kScreenColumns) {
    new_line();
    return;
  }
  while (column_ < next) put(' ');
  ++version_;
}

void Screen::beep() {
  ++beeps_;
  ++version_;
}

std::string Screen::row_text(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (const Cell& c : cells_[row - 1]) text += static_cast<char>(c.character);
  return text;
}

std::string Screen::row_text_trimmed(int row) const {
  std::string text = row_text(row);
  // On a blank row npos + 1 is 0, which erases everything.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace dos
