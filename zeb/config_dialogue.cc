/*
 * Asks the card questions in screen order, packs the answers into one option string and saves it
 * together with the replacement characters. run_config_dialogue calls the two other public
 * functions in turn, with DialogueAnswers carrying the values between them. Letter answers become
 * capitals as they are read, so later tests compare with 'Y' alone. The range checks hold the
 * numbers to the two digits that the option string keeps.
 */
#include "zeb/config_dialogue.h"

#include <cmath>

#include "basic/basic_number.h"
#include "basic/questions.h"
#include "card_printer/option_file.h"

namespace zeb {
namespace {

constexpr std::string_view kYesNo = "YyNn";

// Both ends are allowed, fractions are not: with 1 to 99, 32 passes while 32.5 and 100 fail. A NaN
// fails too, since its comparisons are false.
std::function<bool(float)> whole_in_range(float low, float high) {
  return [low, high](float v) { return v >= low && v <= high && std::floor(v) == v; };
}

// Keys a replacement character may be: one printable byte.
std::string printable_bytes() {
  std::string bytes;
  // The counter is an int because an 8-bit one could never pass 255 and end the loop.
  for (int c = 32; c <= 255; ++c) {
    if (c != 127) bytes += static_cast<char>(c);
  }
  return bytes;
}

std::string last_two(float value) {
  std::string text = basic::number_text(value);
  // The length test keeps size() - 2 from wrapping below zero, which would make substr throw. The
  // dialogue's numbers reach 99 at most, so the cut costs them no digit.
  return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

// The key of a key question in capitals; the screen shows it as pressed.
char ask_letter(dos::Console& console, std::string_view text, std::string_view accepted) {
  const char key = basic::ask_key(console, text, accepted)[0];
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
}

std::string ask_replacement_characters(dos::Console& console) {
  struct Question {
    unsigned char shown;
    std::string_view rest;
  };
  // Row order fixes each answer's place in the result: code 218 fills byte 0, code 194 byte 6, and
  // the space asked after the loop byte 7. Reordering the rows would assign the answers to other
  // characters.
  static constexpr Question kQuestions[] = {
      {218, " with (Suggest a comma)? "}, {191, " with (Suggest a comma)? "},
      {192, " with (Suggest a ')? "},     {217, " with (Suggest a ')? "},
      {179, " with (Suggest a ')? "},     {196, " with (Suggest a -)? "},
      {194, " with (Suggest a comma)? "},
  };
  static const std::string kAccepted = printable_bytes();
  dos::Screen& screen = console.screen();
  std::string characters;
  auto ask = [&](const std::string& text) {
    characters += basic::ask_key(console, text, kAccepted);
    screen.next_zone();
  };
  for (const Question& q : kQuestions) {
    ask("Replace " + std::string(1, static_cast<char>(q.shown)) + std::string(q.rest));
  }
  ask("Replace space with (Use a space!)? ");
  screen.new_line();
  return characters;
}

}  // namespace

DialogueAnswers ask_configuration(dos::Console& console) {
  dos::Screen& screen = console.screen();
  DialogueAnswers answers;
  card_printer::CardSettings& a = answers.settings;

  // "<" or ">" would end the path in ZEB.CFG and let the rest of the answer be read as
  // option codes.
  a.data_path =
      basic::ask_text(console, "Enter the path that contains PAF.  Example c:\\paf\\data ", ",<>");
  screen.new_line();

  a.pause = ask_letter(console, "Do you want to pause between cards? ", kYesNo);
  screen.new_line();
  screen.new_line();

  screen.print_line("Do you wish to use FORM FEED's?  *** Warning *** You must use ESCGEN to set");
  a.form_feed = ask_letter(
      console, "the form length otherwise a full sheet of paper will be advanced. ", kYesNo);
  screen.new_line();
  screen.new_line();

  screen.print_line("Some printers are not set up to use graphic lines (these printers print");
  screen.print_line("italic B's and D's insted).  Do you wish to use the alternate character");
  a.alternate = ask_letter(console, "set?  ", kYesNo);
  screen.new_line();
  screen.new_line();

  answers.replacement_characters = a.alternate == 'Y' ? ask_replacement_characters(console)
                                                      : card_printer::kInitialReplacementCharacters;

  a.port = std::string(
      1, ask_letter(console, "Which printer port do you want to use (1 or 2)? ", "1234"));
  screen.new_line();
  screen.new_line();

  screen.print_line("How many lines are their on a card?  (a 4X6 card printing at 8 lines per");
  a.card_length = basic::ask_number(console, "inch is 32).  ", whole_in_range(1, 99));
  screen.new_line();

  a.autofeed = ask_letter(console, "Do you want single feed cards to autoload? ", kYesNo);
  screen.new_line();
  // After N the count keeps its value from CardSettings; build_option_string then writes AN and
  // does not read it.
  if (a.autofeed == 'Y') {
    screen.new_line();
    a.autofeed_count = basic::ask_number(
        console, "How many carriage returns do you wish to issue to bring the card to TOF",
        whole_in_range(0, 99));
  }

  screen.new_line();
  float column =
      basic::ask_number(console, "What column do you wish to start printing in (1 is first column)",
                        whole_in_range(1, 100));
  // Column 1 gives offset 0 and column 100 gives 99, which still fits two digits.
  a.left_offset = column - 1;
  return answers;
}

std::string build_option_string(const card_printer::CardSettings& a) {
  // For path c:\paf, pause Y, form feed N, alternate N, port 1 and length 32 the string begins
  // "<C:\PAF> WYFNGNP1L32"; the offset and autofeed codes follow.
  std::string s = "<" + a.data_path + "> ";
  s += 'W';
  s += a.pause;
  s += 'F';
  s += a.form_feed;
  s += 'G';
  s += a.alternate;
  s += 'P';
  s += a.port;
  s += "L" + last_two(a.card_length);
  s += "O" + last_two(a.left_offset);
  s += a.autofeed == 'Y' ? "A" + last_two(a.autofeed_count) : std::string("AN");
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string run_config_dialogue(dos::Console& console, std::string& replacement_characters,
                                const std::filesystem::path& option_file) {
  const DialogueAnswers answers = ask_configuration(console);
  // Set before the file is written, so the caller has the new characters even when the write
  // throws.
  replacement_characters = answers.replacement_characters;
  std::string option_string = build_option_string(answers.settings);
  card_printer::write_option_file(option_file, option_string, replacement_characters);
  return option_string;
}

}  // namespace zeb
