#pragma once
// What a terminal of 80x25 shows after the given output: its rows as UTF-8 text, one line
// each, trailing blanks dropped.

#include <vterm.h>

#include <string>

#include "dos/cp437.h"

namespace platform_test {

inline std::string rendered_screen(const std::string& output, int rows = 25, int columns = 80) {
  VTerm* vt = vterm_new(rows, columns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, output.data(), output.size());
  std::string text;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      dos::append_utf8(line, cell.chars[0] ? cell.chars[0] : U' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  vterm_free(vt);
  return text;
}

}  // namespace platform_test
