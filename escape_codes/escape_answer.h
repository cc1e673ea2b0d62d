#pragma once
// Reading one answer of the escape-code utility: the typed line as BASIC's INPUT takes a text,
// with quotes, and "Redo from start" for a line of the wrong form.

#include <optional>
#include <string>
#include <string_view>

#include "dos/console.h"

namespace escape_codes {

// The answer a typed line holds. Leading spaces, tabs and line feeds are dropped; a line that
// then begins with a double quote gives the text up to the next double quote (or to the end
// of the line when there is none); any other line gives its text with trailing spaces
// dropped. Nothing when the line must be typed again: a comma outside quotes, or anything but
// spaces after the closing quote.
std::optional<std::string> read_answer(std::string_view line);

// Prints `prompt` and "? ", reads an edited line of at most 255 characters and returns its
// answer; a line of the wrong form gets "Redo from start" on a line of its own and the prompt
// again on the next row.
std::string ask_answer(dos::Console& console, std::string_view prompt);

}  // namespace escape_codes
