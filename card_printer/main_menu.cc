/*
 * Waits for a digit key, clears the screen and dispatches to a selection, a test card, an
 * information screen or the exit, which ends the loop. The selections turn typed input into floats
 * and pass them to print_card, which derives the database record number and hands the fetched
 * record to one of two replaceable card printers. The float travels along, so the card gets the
 * number as entered while the database gets the shifted one. People and marriages share this code,
 * told apart by a prompt set and a flag.
 */
#include "card_printer/main_menu.h"

#include <cmath>
#include <string>

#include "basic/basic_number.h"
#include "basic/questions.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "card_printer/screens.h"
#include "platform/copy_command.h"
#include "platform/terminal_program.h"

namespace card_printer {
namespace {

// Far beyond any record a file can hold, small enough that record_number * length stays
// inside 64 bits.
constexpr double kLargestRecordNumber = 9007199254740992.0;  // 2^53

// The words a selection uses for one kind of record.
struct SelectionKind {
  std::string_view single_prompt;
  std::string_view list_prompt;
  std::string_view start_prompt;
  std::string_view end_prompt;
};
constexpr SelectionKind kPeople{"Enter RIN to print",
                                "Enter RINs to print (separate RINs by spaces)", "Starting RIN",
                                "Ending RIN"};
constexpr SelectionKind kMarriages{"Enter MRIN to print",
                                   "Enter MRINs to print (separate MRINs by spaces)",
                                   "Starting MRIN", "Ending MRIN"};

class Menu {
 public:
  Menu(CardEnvironment& env, const std::filesystem::path& current_dir, const CardPrinters& printers)
      : env_(env), current_dir_(current_dir), printers_(printers) {}

  int run() {
    dos::Screen& screen = env_.console.screen();
    for (;;) {
      show_menu_screen(screen);
      char entry = wait_for_digit();
      screen.clear();
      switch (entry) {
        case '1':
          single(kPeople, false);
          break;
        case '2':
          list(kPeople, false);
          break;
        case '3':
          range(kPeople, false);
          break;
        case '4':
          single(kMarriages, true);
          break;
        case '5':
          list(kMarriages, true);
          break;
        case '6':
          range(kMarriages, true);
          break;
        case '7':
          alignment_card();
          break;
        case '8':
          information(show_license_screen);
          break;
        case '9':
          information(show_documentation_screen);
          break;
        case '0':
          return quit();
      }
    }
  }

 private:
  // Other keys, including those that arrive as more than one byte, are swallowed, so run() gets a
  // digit from 0 to 9 and its switch needs no default.
  char wait_for_digit() {
    for (;;) {
      dos::Key key = env_.console.wait_key();
      if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0];
    }
  }

  // Fetches the record for `value` and prints its card; a value that selects no record
  // prints nothing.
  void print_card(float value, bool marriage) {
    // Comes before the selection test, so a long list or range has a point between cards where an
    // interrupt can be noticed, even while its values select no record.
    platform::check_interrupt();
    std::optional<std::uint64_t> record = selected_record_number(value);
    if (!record) return;
    if (marriage) {
      printers_.marriage(env_, value, env_.db.marriage_record(*record));
    } else {
      printers_.individual(env_, value, env_.db.individual_record(*record));
    }
  }

  void single(const SelectionKind& kind, bool marriage) {
    // The predicate turns away a number that selects no record, such as -1, which would become
    // record 0. The list and the range have no such test at input and rely on print_card to skip
    // these values.
    float value = basic::ask_number(env_.console, kind.single_prompt,
                                    [](float v) { return selected_record_number(v).has_value(); });
    print_card(value, marriage);
  }

  void list(const SelectionKind& kind, bool marriage) {
    std::string line = basic::ask_text(env_.console, kind.list_prompt);
    for (float value : list_values(line)) print_card(value, marriage);
  }

  void range(const SelectionKind& kind, bool marriage) {
    float start = basic::ask_number(env_.console, kind.start_prompt);
    float end = basic::ask_number(env_.console, kind.end_prompt);
    // Both ends are included, and a start above the end prints nothing. A fraction in the start is
    // kept: 1.5 to 3 runs through 1.5 and 2.5, which select records 2 and 4.
    for (float value = start; value <= end;) {
      print_card(value, marriage);
      float next = value + 1.0f;
      // At 16777216 the sum rounds back to 16777216, so with an end at or above that the loop
      // condition would stay true for ever.
      if (next == value) break;  // a float this large no longer grows by 1
      value = next;
    }
  }

  void alignment_card() {
    basic::ask_text(env_.console, "Press the <ENTER> key when the printer is ready...");
    print_alignment_card(env_);
  }

  void information(void (*show)(dos::Screen&)) {
    show(env_.console.screen());
    basic::wait_any_key(env_.console);
  }

  int quit() {
    dos::Screen& screen = env_.console.screen();
    // The copy is given the screen too, so the clear has to follow it to leave an empty screen at
    // exit.
    platform::copy_file_to_printer("reset.ZEB", current_dir_, env_.printer, screen);
    screen.clear();
    return 0;
  }

  // These are references, so what they name must outlive the menu. run_main_menu meets this by
  // running the menu to its end before it returns.
  CardEnvironment& env_;
  const std::filesystem::path& current_dir_;
  const CardPrinters& printers_;
};

}  // namespace

// A typed 4 selects record 5, and 0.5 becomes 1.5 and rounds to 2. For -0.5 the sum 0.5 rounds to
// 0, so nothing is selected.
std::optional<std::uint64_t> selected_record_number(float value) {
  float number = value + 1.0f;
  // Tested before the cast below, because converting an infinity or a NaN to an integer is
  // undefined.
  if (!std::isfinite(number)) return std::nullopt;
  double rounded = basic::round_half_even(number);
  if (rounded < 1) return std::nullopt;
  // A larger number is clamped, not refused, so it still counts as a selection. Floats reach about
  // 3.4e38, far more than the 64-bit result could hold.
  if (rounded > kLargestRecordNumber) rounded = kLargestRecordNumber;
  return static_cast<std::uint64_t>(rounded);
}

std::vector<float> list_values(std::string_view line) {
  std::vector<float> values;
  std::string text(line);
  // The extra blank closes the last token; without it the loop would end with that token still
  // unread.
  text += ' ';
  std::string token;
  for (char c : text) {
    if (c == ' ') {
      float value = basic::text_value(token);
      // Two blanks in a row produce an empty token, which is dropped here. The line "3  5 0 3"
      // therefore gives 3, 5 and 3: order and duplicates are kept.
      if (value != 0) values.push_back(value);
      token.clear();
    } else {
      token += c;
    }
  }
  return values;
}

CardPrinters real_card_printers() {
  return CardPrinters{print_individual_card, print_marriage_card};
}

int run_main_menu(CardEnvironment& env, const std::filesystem::path& current_dir,
                  const CardPrinters& printers) {
  return Menu(env, current_dir, printers).run();
}

}  // namespace card_printer
