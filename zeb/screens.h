#pragma once
// The fixed screens of the card printer: the main menu, the command-line help and the two
// information screens (distribution terms, documentation and contact). Each clears the
// screen in yellow on blue and writes its rows; none waits for a key.

#include <array>
#include <string_view>

#include "dos/screen.h"

namespace zeb {

// The three lines that stand where a DOS program put its author's name and address.
inline constexpr std::array<std::string_view, 3> kAuthorLines = {
    "KIN-TOOLS card printer",
    "ZEB version 2 for Linux",
    "Contact: see the file ZEB.DOC",
};

void show_menu_screen(dos::Screen& screen);

// 24 rows; the last has no line end, so nothing scrolls and the cursor stays after it.
void show_command_line_help(dos::Screen& screen);

// Menu entry 8: all 25 rows, the last without a line end.
void show_license_screen(dos::Screen& screen);

// Menu entry 9.
void show_documentation_screen(dos::Screen& screen);

}  // namespace zeb
