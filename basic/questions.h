#pragma once
// The two ways both programs ask the user: a key question (a key from an accepted set, no
// Enter needed) and a line question (an edited line ended by Enter, with "Redo from start"
// for an answer of the wrong form).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "dos/console.h"

namespace basic {

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr std::string_view kRedoFromStart = "Redo from start";

// Reads an edited line at the cursor: typed characters are echoed, Backspace (8 or 127)
// removes the last one, a key that would make the line longer than `max_length` is refused
// with a beep, extended keys are ignored, Enter (CR or LF) ends the line and moves the cursor
// to the start of the next row, and the screen is shown (Console::show) before the program
// goes on with the answer. Returns the line without its line end.
std::string read_line(dos::Console& console, std::size_t max_length = kMaxLineLength);

// Prints `text` without a line end, then waits for a one-character key that is in `accepted`
// (every other key is dropped), echoes it, shows the screen (Console::show) and returns it. No
// line end is printed after it.
dos::Key ask_key(dos::Console& console, std::string_view text, std::string_view accepted);

// Waits for any key at all, without echo.
dos::Key wait_any_key(dos::Console& console);

// Prints `prompt` and "? ", reads a line; a line holding a comma (or another of the characters
// in `refused`) gets "Redo from start" and the question again. Returns the line without its
// leading and trailing blanks.
std::string ask_text(dos::Console& console, std::string_view prompt,
                     std::string_view refused = ",");

// Prints `prompt` and "? ", reads a line that must be exactly one number (a blank line is 0);
// anything else, or a number that `acceptable` refuses, gets "Redo from start" and the question
// again.
float ask_number(dos::Console& console, std::string_view prompt,
                 const std::function<bool(float)>& acceptable = {});

}  // namespace basic
