/*
 * Prompts until read_answer accepts a line; an empty optional means ask again, while an empty
 * string is a valid answer.
 */
#include "escape_codes/escape_answer.h"

#include "basic/questions.h"

namespace escape_codes {

std::optional<std::string> read_answer(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return std::string();
  std::string_view text = line.substr(start);

  if (text.front() == '"') {
    const std::size_t close = text.find('"', 1);
    // An unclosed quote keeps everything after it, commas and trailing spaces included.
    if (close == std::string_view::npos) return std::string(text.substr(1));
    if (text.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(text.substr(1, close - 1));
  }

  // Quotes protect a comma only when they open the line: 27 "1,2" is refused.
  if (text.find(',') != std::string_view::npos) return std::nullopt;
  // The first character is not a space, so the search always succeeds.
  text.remove_suffix(text.size() - (text.find_last_not_of(' ') + 1));
  return std::string(text);
}

std::string ask_answer(dos::Console& console, std::string_view prompt) {
  dos::Screen& screen = console.screen();
  for (;;) {
    screen.print(prompt);
    screen.print("? ");
    const std::string line = basic::read_line(console, basic::kMaxLineLength);
    if (std::optional<std::string> answer = read_answer(line)) return *answer;
    screen.print_line(basic::kRedoFromStart);
  }
}

}  // namespace escape_codes
