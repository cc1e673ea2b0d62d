#include "basic/questions.h"

#include "basic/basic_number.h"

namespace basic {
namespace {

void redo(dos::Console& console) { console.screen().print_line(kRedoFromStart); }

std::string trim_blanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string read_line(dos::Console& console, std::size_t max_length) {
  dos::Screen& screen = console.screen();
  std::string line;
  for (;;) {
    dos::Key key = console.wait_key();
    if (key.size() != 1) continue;  // extended keys do not edit the line
    char c = key[0];
    if (c == '\r' || c == '\n') {
      screen.new_line();
      console.show();  // the answer shows while the program goes on with it
      return line;
    }
    if (c == 8 || c == 127) {
      if (!line.empty()) {
        line.pop_back();
        // Step back one cell and blank it.
        int row = screen.row();
        int column = screen.column() - 1;
        if (column < 1 && row > 1) {
          --row;
          column = dos::kScreenColumns;
        }
        if (column >= 1) {
          screen.locate(row, column);
          screen.print(" ");
          screen.locate(row, column);
        }
      }
      continue;
    }
    if (line.size() >= max_length) {
      screen.beep();
      continue;
    }
    line += c;
    screen.print(std::string_view(&c, 1));
  }
}

dos::Key ask_key(dos::Console& console, std::string_view text, std::string_view accepted) {
  console.screen().print(text);
  for (;;) {
    dos::Key key = console.wait_key();
    if (key.size() == 1 && accepted.find(key[0]) != std::string_view::npos) {
      console.screen().print(key);
      console.show();  // the answer shows while the program goes on with it
      return key;
    }
  }
}

dos::Key wait_any_key(dos::Console& console) { return console.wait_key(); }

std::string ask_text(dos::Console& console, std::string_view prompt, std::string_view refused) {
  for (;;) {
    console.screen().print(prompt);
    console.screen().print("? ");
    std::string line = read_line(console);
    if (line.find_first_of(refused) != std::string::npos) {
      redo(console);
      continue;
    }
    return trim_blanks(line);
  }
}

float ask_number(dos::Console& console, std::string_view prompt,
                 const std::function<bool(float)>& acceptable) {
  for (;;) {
    console.screen().print(prompt);
    console.screen().print("? ");
    std::string line = read_line(console);
    std::optional<float> value = parse_number_answer(line);
    if (!value || (acceptable && !acceptable(*value))) {
      redo(console);
      continue;
    }
    return *value;
  }
}

}  // namespace basic
