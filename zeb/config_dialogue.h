#pragma once
// The configuration dialogue: asks for every card setting and the replacement characters,
// writes ZEB.CFG and hands back the new option string.

#include <filesystem>
#include <string>

#include "card_printer/card_settings.h"
#include "dos/console.h"

namespace zeb {

// The answers as given: one-letter answers hold the key pressed, in capitals (the screen shows
// it as pressed); numbers as typed; the left offset is the column answer minus 1.
struct DialogueAnswers {
  card_printer::CardSettings settings;
  std::string replacement_characters = card_printer::kInitialReplacementCharacters;
};

// Asks the questions on the screen as it stands (start-up has cleared it), from the cursor
// on. Numbers outside their range get "Redo from start": card length 1..99, autofeed count
// 0..99, column 1..100, all whole.
DialogueAnswers ask_configuration(dos::Console& console);

// Line 1 of ZEB.CFG: "<" path "> " and the codes run together, every letter in capitals.
// Numbers keep the last two characters of their number text.
std::string build_option_string(const card_printer::CardSettings& answers);

// Runs the whole dialogue: asks, sets `replacement_characters` from the answers, writes the
// option file at `option_file` and returns the new option string (which start-up parses into
// the settings). Throws ErrorStop naming the file when it cannot be written.
std::string run_config_dialogue(dos::Console& console, std::string& replacement_characters,
                                const std::filesystem::path& option_file);

}  // namespace zeb
