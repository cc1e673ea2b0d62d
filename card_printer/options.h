#pragma once
// The option string of the card printer: the command line as DOS hands it over, merged with
// line 1 of ZEB.CFG, parsed into the card settings, and the box characters chosen from the
// alternate-character flag.

#include <string>
#include <string_view>

#include "card_printer/card_form.h"
#include "card_printer/card_settings.h"

namespace card_printer {

// The command line as the program sees it: leading blanks removed, a..z turned into
// capitals, every other character (trailing blanks included) kept.
std::string normalise_command_line(std::string_view raw);

// True when the text begins with the three letters NEW (the text is already in capitals).
bool asks_for_new_options(std::string_view option_string);

// Joins the command line with the option file's first line (or "NEW" when the file gave
// none). A command line holding "<" anywhere takes only the part of the file line after its
// first ">" (all of it when it has no ">"); otherwise the whole file line follows.
std::string merge_option_string(std::string_view command_line, std::string_view file_line);

// Parses an option string into card settings, defaults applied. Throws ErrorStop
// "Missing > after the data path" when the string begins with "<" and holds no ">".
CardSettings parse_option_string(std::string_view option_string);

// The eight box characters: the code page 437 line-drawing characters and a blank fill when
// the form draws lines, else the replacement characters by position (an empty text for a
// position the replacement text lacks).
BoxCharacters choose_box_characters(const CardForm& form, std::string_view replacement_characters);

}  // namespace card_printer
