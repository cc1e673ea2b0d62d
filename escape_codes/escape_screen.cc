/*
 * Sets the colours before clearing, because the clear fills cells with the current colours.
 */
#include "escape_codes/escape_screen.h"

namespace escape_codes {

void show_escape_screen(dos::Screen& screen) {
  screen.set_colors(dos::kYellow, dos::kBlue);
  screen.clear();
  for (std::string_view row : kExplanationRows) screen.print_line(row);
}

}  // namespace escape_codes
