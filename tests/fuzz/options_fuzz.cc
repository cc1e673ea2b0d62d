// The card printer's start-up settings from arbitrary text: a command line, line 1 and line 2
// of ZEB.CFG, merged and parsed into the card settings, and the box characters chosen from
// them. The only stop allowed is the one for a data path without its closing ">".
#include <cmath>
#include <cstdint>
#include <string>

#include "card_printer/card_form.h"
#include "card_printer/options.h"
#include "platform/error_stop.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using fuzz::check;

bool is_flag(char c) { return c == 'Y' || c == 'N'; }

// `option_string` must be the very string `settings` was parsed from, since the data path is
// compared with its text.
void check_settings(const card_printer::CardSettings& settings, const std::string& option_string) {
  check(is_flag(settings.pause), "pause flag is neither Y nor N");
  check(is_flag(settings.form_feed), "form-feed flag is neither Y nor N");
  check(is_flag(settings.alternate), "alternate-character flag is neither Y nor N");
  check(is_flag(settings.autofeed), "autofeed flag is neither Y nor N");
  check(settings.port.size() == 1, "printer port is not one character");
  check(std::isfinite(settings.card_length) && settings.card_length != 0,
        "card length is zero or not a number");
  check(std::isfinite(settings.autofeed_count), "autofeed count is not a number");
  check(std::isfinite(settings.left_offset), "left offset is not a number");
  // Two characters hold at most a two-digit value (or an exponent of one digit).
  check(std::fabs(settings.card_length) < 1e10f, "card length out of two-character range");
  if (!option_string.empty() && option_string[0] == '<') {
    // For "<C:\DATA>YN" a path of "C:\DATA" is compared with the seven characters from position 1.
    // The next check keeps the closing > out of it.
    check(option_string.compare(1, settings.data_path.size(), settings.data_path) == 0,
          "data path is not the text after <");
    check(settings.data_path.find('>') == std::string::npos, "data path holds >");
  } else {
    check(settings.data_path.empty(), "data path without <");
  }
  // The form the cards use: flags as the letters say, counts in a sane range.
  const card_printer::CardForm form = card_printer::resolve_card_form(settings);
  check(form.pause == (settings.pause == 'Y'), "pause differs from its flag");
  check(form.form_feed == (settings.form_feed == 'Y'), "form feed differs from its flag");
  // The sense is reversed here: 'N' for alternate characters turns line drawing on, while the
  // other flags turn their feature on with 'Y'.
  check(form.line_drawing == (settings.alternate == 'N'), "frames differ from their flag");
  check(form.autofeed == (settings.autofeed == 'Y'), "autofeed differs from its flag");
  // The settings need only be finite, so a negative offset or count may arrive here; the resolved
  // form must not pass it on.
  check(form.left_offset >= 0, "negative left offset columns");
  check(form.autofeed_lines >= 0, "negative autofeed lines");
}

// Relies on `check_settings` having run first: with the flag known to be Y or N, anything other
// than 'N' means replacement characters are in use.
void check_box(const card_printer::CardSettings& settings, const std::string& replacement,
               const card_printer::BoxCharacters& box) {
  // The order is the rule being tested: position i in this array is also position i in the
  // replacement text, so the two must stay in step.
  const std::string* parts[] = {&box.top_left, &box.top_right,  &box.bottom_left, &box.bottom_right,
                                &box.vertical, &box.horizontal, &box.tee,         &box.fill};
  for (std::size_t i = 0; i < 8; ++i) {
    if (settings.alternate == 'N') {
      check(parts[i]->size() == 1, "line-drawing character is not one byte");
    } else if (i < replacement.size()) {
      check(*parts[i] == replacement.substr(i, 1), "box character is not its replacement");
    } else {
      // A short text leaves the remaining parts empty rather than falling back to line drawing.
      // With "+-", top left is "+", top right is "-" and the other six are empty.
      check(parts[i]->empty(), "box character beyond the replacement text");
    }
  }
  if (settings.alternate == 'N') check(box.fill == " ", "line-drawing fill is not a blank");
}

}  // namespace

// The input is a mode byte, two texts each preceded by a length byte, and the remainder as
// replacement text. Changing this order gives every stored input another meaning. Empty input runs
// as mode 0 with three empty texts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const std::string raw_command_line = input.short_text();
  const std::string file_line = input.short_text();
  const std::string replacement = input.rest();

  const std::string command_line = card_printer::normalise_command_line(raw_command_line);
  check(command_line.empty() || command_line[0] != ' ', "command line keeps a leading blank");
  // Only ASCII letters count as small ones: a byte above 0x7f lies outside 'a' to 'z' whether char
  // is signed or not.
  for (char c : command_line) check(c < 'a' || c > 'z', "command line keeps a small letter");
  if (!command_line.empty() && command_line[0] == '?') return 0;  // the help screen

  // Bit 0: the option file is missing (it contributes "NEW").
  std::string option_string = command_line;
  // A command line that asks for new options is parsed alone; neither the file line nor "NEW" is
  // merged into it.
  if (!card_printer::asks_for_new_options(command_line)) {
    const std::string from_file = (mode & 1) != 0 ? std::string("NEW") : file_line;
    option_string = card_printer::merge_option_string(command_line, from_file);
    // The command line stays whole at the front, and the file can only add after it. For "NY" and
    // "YYN" the result begins with "NY" and has at most five characters.
    check(option_string.compare(0, command_line.size(), command_line) == 0,
          "merged string does not begin with the command line");
    check(option_string.size() <= command_line.size() + from_file.size(),
          "merged string longer than its parts");
  }

  card_printer::CardSettings settings;
  // Only the parse is inside the try. An ErrorStop from resolving the form or choosing the box
  // characters would leave this function uncaught and end the run as a finding.
  try {
    settings = card_printer::parse_option_string(option_string);
  } catch (const platform::ErrorStop& stop) {
    check(std::string(stop.what()) == "Missing > after the data path", "unexpected stop");
    // The stop must fit the text: "<C:\DATA" may cause it, "<C:\DATA>" may not. The run ends here
    // because no parsed settings exist to check.
    check(!option_string.empty() && option_string[0] == '<' &&
              option_string.find('>') == std::string::npos,
          "missing > reported for a string that has one");
    return 0;
  }
  check_settings(settings, option_string);
  check_box(
      settings, replacement,
      card_printer::choose_box_characters(card_printer::resolve_card_form(settings), replacement));
  return 0;
}
