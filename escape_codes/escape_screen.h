#pragma once
// The one screen of the escape-code utility: what the two printer-code files are for, and the
// prompts of its two questions.

#include <array>
#include <string_view>

#include "dos/screen.h"

namespace escape_codes {

inline constexpr std::string_view kSetupPrompt = "Enter the codes for ESCGEN.ZEB";
inline constexpr std::string_view kResetPrompt = "Enter the codes for RSET.ZEB";

// Rows 1 to 20 of the screen, from the top.
inline constexpr std::array<std::string_view, 20> kExplanationRows = {
    "KIN-TOOLS",
    "",
    "ESCAPE CODE GENERATING PROGRAM",
    "",
    "This is a simple utility to create the files that contain escape codes.",
    "This program creates two files:",
    "",
    "ESCGEN.ZEB - Needs to contain the codes that change your printer to",
    "             compressed print and 8 lines per inch.  You may also want",
    "             to include the code to ignore paper out.",
    "",
    "             Example for an Epson: 27 15 27 48",
    "",
    "RESET.ZEB  - Contains the codes nessassary to make your printer print",
    "             normal.",
    "",
    "             Example for an Epson: 27 64",
    "",
    "NOTE: Only use decimal numbers and seperate them with a space",
    "",
};

// Sets yellow on blue, clears the screen and writes the explanation rows; the cursor is left
// at the start of row 21.
void show_escape_screen(dos::Screen& screen);

}  // namespace escape_codes
