#include "escape_codes/escape_screen.h"

namespace escape_codes {

void show_escape_screen(platform::Screen& screen) {
  screen.set_colors(platform::kYellow, platform::kBlue);
  screen.clear();
  for (std::string_view row : kExplanationRows) screen.print_line(row);
}

}  // namespace escape_codes
