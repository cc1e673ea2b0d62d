#pragma once
// The 80x25 DOS text screen as a plain model: cells of code page 437 bytes with a colour
// attribute, a cursor, and the BASIC-style print operations the programs use. It draws
// nothing itself; the terminal (platform/terminal.h) shows it, and tests read it directly.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kPrintZoneWidth = 14;

// DOS colour numbers.
inline constexpr int kBlue = 1;
inline constexpr int kYellow = 14;

struct Cell {
  unsigned char character = ' ';  // code page 437
  unsigned char foreground = 7;   // 0..15
  unsigned char background = 0;   // 0..7
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  // Colours used by later clears and prints.
  void set_colors(int foreground, int background);
  // Fills every cell with a blank in the current colours; cursor to row 1, column 1.
  void clear();
  // Cursor to a row (1..25) and column (1..80); values outside are clamped.
  void locate(int row, int column);
  // Prints code page 437 bytes at the cursor, wrapping after column 80 and scrolling at the
  // bottom. No byte is interpreted as a control character.
  void print(std::string_view text);
  // Prints the text, then a line end.
  void print_line(std::string_view text = {});
  // A line end: cursor to column 1 of the next row, scrolling when on the last row.
  void new_line();
  // BASIC TAB(column): a line end first when the cursor is already past the column, then
  // blanks up to it.
  void tab_to(int column);
  // BASIC print-zone comma: blanks up to the start of the next 14-column zone (columns 1, 15,
  // 29, 43, 57, 71), a line end when there is no further zone on the row.
  void next_zone();
  // Sounds the bell (counted; the terminal rings it).
  void beep();

  int row() const { return row_; }
  // Column of the cursor, 1..80. After printing into column 80 the cursor waits at 81 until
  // the next character wraps it (as a DOS screen defers the wrap).
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The 80 characters of a row as code page 437 bytes.
  std::string row_text(int row) const;
  // The row without its trailing blanks.
  std::string row_text_trimmed(int row) const;
  // Bells sounded so far.
  int beeps() const { return beeps_; }
  // Increases with every operation that may change what the screen shows (cells, cursor,
  // bells); a drawer that remembers the version it drew has nothing to do while it is the same.
  std::uint64_t version() const { return version_; }
  // The version of the last operation that changed a cell of the row (1..25): rows whose
  // version is not above the one last drawn need no comparing.
  std::uint64_t row_version(int row) const { return row_versions_[row - 1]; }

 private:
  void scroll_up();
  void put(unsigned char c);
  // Marks the row as changed by the operation under way (the one that ends with ++version_).
  void touch_row(int row) { row_versions_[row - 1] = version_ + 1; }
  void touch_all_rows() { row_versions_.fill(version_ + 1); }

  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int beeps_ = 0;
  std::uint64_t version_ = 0;
  std::array<std::uint64_t, kScreenRows> row_versions_{};
};

}  // namespace dos
