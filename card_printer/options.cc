/*
 * Turns the command line and the option file's first line into card settings. The command line is
 * put in front, and codes are searched from the left, so a port, length or offset given there is
 * found before the file's. Parsing resets the settings, fills in the codes it finds and gives
 * defaults to some of those still unset. The box characters are chosen in a separate step from the
 * card form.
 */
#include "card_printer/options.h"

#include <algorithm>

#include "basic/basic_number.h"
#include "platform/error_stop.h"

namespace card_printer {
namespace {

// Text value of the characters right after the code at `code_at` (those that exist, at most
// `count`).
float value_after(std::string_view text, std::size_t code_at, std::size_t count) {
  // The code was found in the text, so code_at + 1 is at most its size and substr cannot throw; it
  // yields an empty text at the very end.
  return basic::text_value(text.substr(code_at + 1, count));
}

}  // namespace

std::string normalise_command_line(std::string_view raw) {
  std::size_t first = raw.find_first_not_of(' ');
  // A line of nothing but blanks becomes empty. The capitals below apply to the whole line, a data
  // path included.
  std::string line(first == std::string_view::npos ? std::string_view{} : raw.substr(first));
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return line;
}

bool asks_for_new_options(std::string_view option_string) {
  return option_string.substr(0, 3) == "NEW";
}

std::string merge_option_string(std::string_view command_line, std::string_view file_line) {
  std::string merged(command_line);
  // The command line's path replaces the file's: "<C:\X>WN" with "<D:\Y>FY" gives "<C:\X>WNFY".
  if (command_line.find('<') != std::string_view::npos) {
    std::size_t close = file_line.find('>');
    merged += close == std::string_view::npos ? file_line : file_line.substr(close + 1);
  } else {
    merged += file_line;
  }
  return merged;
}

CardSettings parse_option_string(std::string_view text) {
  CardSettings settings;
  // Zero and empty text mean "not given" until the defaults are applied at the end.
  settings.data_path.clear();
  settings.pause = 0;
  settings.form_feed = 0;
  settings.port.clear();
  settings.card_length = 0;
  settings.autofeed = 0;
  settings.autofeed_count = 0;
  settings.left_offset = 0;

  std::size_t search = 0;  // 0-based search position
  if (!text.empty() && text[0] == '<') {
    std::size_t close = text.find('>');
    if (close == std::string_view::npos) {
      throw platform::ErrorStop("Missing > after the data path");
    }
    settings.data_path = std::string(text.substr(1, close - 1));
    search = close + 1;
  }
  // Searching starts behind the path, since its letters would otherwise count as codes: the P in
  // "<C:\PAF>" would set the port to "A".
  auto find = [&](std::string_view code) { return text.find(code, search); };
  constexpr auto npos = std::string_view::npos;

  // The N form is tested after the Y form, so it stands when both occur, whatever their order.
  if (find("WY") != npos) settings.pause = 'Y';
  if (find("WN") != npos) settings.pause = 'N';
  if (find("FY") != npos) settings.form_feed = 'Y';
  if (find("FN") != npos) settings.form_feed = 'N';
  settings.alternate = find("GN") != npos ? 'N' : 'Y';
  if (std::size_t q = find("P"); q != npos) {
    settings.port = std::string(text.substr(q + 1, 1));
  }
  // Needs two characters after the L: a closing "L5" is ignored and the length becomes 32. The
  // counts after A and O take whatever is there.
  if (std::size_t q = find("L"); q != npos && text.size() >= q + 3) {
    settings.card_length = value_after(text, q, 2);
  }
  // Tested before the plain A, which would also match "AN" and switch autofeed on.
  if (find("AN") != npos) {
    settings.autofeed = 'N';
  } else if (std::size_t q = find("A"); q != npos) {
    settings.autofeed = 'Y';
    settings.autofeed_count = value_after(text, q, 2);
  }
  if (std::size_t q = find("O"); q != npos) {
    settings.left_offset = value_after(text, q, 2);
  }

  if (settings.pause == 0) settings.pause = 'Y';
  if (settings.form_feed == 0) settings.form_feed = 'N';
  if (settings.port.empty()) settings.port = "1";
  // An explicit "L00" also ends up as 32, because 0 counts as not given.
  if (settings.card_length == 0) settings.card_length = 32;
  if (settings.autofeed == 0) settings.autofeed = 'N';
  return settings;
}

BoxCharacters choose_box_characters(const CardForm& form, std::string_view replacement_characters) {
  if (!form.line_drawing) {
    auto at = [&](std::size_t i) {
      // The position is clamped because substr throws when it starts beyond the end; starting
      // exactly at the end gives the empty text.
      return std::string(
          replacement_characters.substr(std::min(i, replacement_characters.size()), 1));
    };
    return BoxCharacters{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
  }
  auto cp437 = [](int code) { return std::string(1, static_cast<char>(code)); };
  return BoxCharacters{cp437(218), cp437(191), cp437(192), cp437(217),
                       cp437(179), cp437(196), cp437(194), " "};
}

}  // namespace card_printer
