/*
 * Runs the menu as a loop: draw the screen, wait for a digit, perform that entry, and draw again
 * until 0 is pressed. Entries 1 to 6 turn typed numbers into float values, take the data lock,
 * refresh the database and then print, either record by record through CardPrinters or through the
 * pipeline that lays cards out ahead. People and marriages share the same selection code, told
 * apart by a SelectionKind for the wording and a flag for the record type.
 */
#include "zeb/main_menu.h"

#include <cmath>
#include <string>

#include "basic/basic_number.h"
#include "basic/questions.h"
#include "card_printer/alignment_card.h"
#include "card_printer/card_pipeline.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "platform/code_file_names.h"
#include "platform/copy_command.h"
#include "platform/terminal_program.h"
#include "zeb/screens.h"

namespace zeb {
namespace {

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

// start, start + 1, ... while not past end, in float arithmetic; a float this large that no
// longer grows by 1 ends the range.
class RangeValues : public card_printer::ValueSource {
 public:
  RangeValues(float start, float end) : value_(start), end_(end) {}
  std::optional<float> next() override {
    // Written as a negated comparison so that a NaN at either end stops the range. A start above
    // the end yields nothing; 2.5 to 4 yields 2.5 and 3.5.
    if (done_ || !(value_ <= end_)) return std::nullopt;
    const float value = value_;
    const float next = value_ + 1.0f;
    // At 16777216 adding 1 rounds back to the same float, so without this flag the range would
    // repeat that value forever.
    if (next == value_) done_ = true;
    value_ = next;
    return value;
  }

 private:
  float value_;
  float end_;
  bool done_ = false;
};

// Holds references only, so everything passed in must live until run() returns. That includes the
// default arguments of run_main_menu, which last until its call ends.
class Menu {
 public:
  Menu(card_printer::CardEnvironment& env, dos::Console& console,
       const std::filesystem::path& current_dir, const CardPrinters& printers,
       const DataLock& lock_data)
      : env_(env),
        console_(console),
        current_dir_(current_dir),
        printers_(printers),
        lock_data_(lock_data) {}

  int run() {
    dos::Screen& screen = console_.screen();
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
  char wait_for_digit() {
    for (;;) {
      dos::Key key = console_.wait_key();
      // Keys longer than one byte and keys that are not digits are dropped, so the switch in run()
      // has a case for each value returned here.
      if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0];
    }
  }

  // Fetches the record for `value` and prints its card; a value that selects no record
  // prints nothing.
  void print_card(float value, bool marriage) {
    // Checked before each card, so a signal can stop a long list or range between two cards.
    platform::check_interrupt();
    std::optional<std::uint64_t> record = card_printer::selected_record_number(value);
    if (!record) return;
    if (marriage) {
      printers_.marriage(env_, value, env_.db.marriage_record(*record));
    } else {
      printers_.individual(env_, value, env_.db.individual_record(*record));
    }
  }

  void single(const SelectionKind& kind, bool marriage) {
    // A number that selects no record is refused at the question here, whereas lists and ranges
    // pass over such values in silence.
    float value = basic::ask_number(console_, kind.single_prompt, [](float v) {
      return card_printer::selected_record_number(v).has_value();
    });
    print_card_alone(value, marriage);
  }

  void print_card_alone(float value, bool marriage) {
    // The lock needs a name: an unnamed result would be destroyed at once and leave the card to be
    // read without it.
    const platform::DirectoryLock reading = read_data();
    print_card(value, marriage);
  }

  // The data files may not be replaced while cards are printed from them (a reader's lock),
  // and another program may have changed them since the last entry: then the texts kept from
  // them are forgotten.
  platform::DirectoryLock read_data() {
    platform::DirectoryLock lock;
    if (lock_data_) lock = lock_data_();
    // The refresh comes after the lock, so the files cannot be replaced between this check and the
    // reading. Cached texts are dropped only when it reports a change.
    if (env_.db.refresh()) env_.caches.forget();
    return lock;
  }

  void list(const SelectionKind& kind, bool marriage) {
    std::string line = basic::ask_text(console_, kind.list_prompt);
    card_printer::ListValues values(card_printer::list_values(line));
    print_cards(values, marriage);
  }

  void range(const SelectionKind& kind, bool marriage) {
    float start = basic::ask_number(console_, kind.start_prompt);
    float end = basic::ask_number(console_, kind.end_prompt);
    RangeValues values(start, end);
    print_cards(values, marriage);
  }

  void print_cards(card_printer::ValueSource& values, bool marriage) {
    // Taken once the questions are answered, so no lock is held while the user types, and kept
    // until the last card of the selection.
    const platform::DirectoryLock reading = read_data();
    // This path does not call the functions in printers_; the loop below hands them one record at
    // a time.
    if (printers_.lay_out_ahead) {
      card_printer::print_cards_in_order(
          env_, marriage ? card_printer::CardKind::kMarriage : card_printer::CardKind::kIndividual,
          values, card_printer::layout_workers());
      return;
    }
    while (const std::optional<float> value = values.next()) print_card(*value, marriage);
  }

  void alignment_card() {
    basic::ask_text(console_, "Press the <ENTER> key when the printer is ready...");
    card_printer::print_alignment_card(env_);
  }

  void information(void (*show)(dos::Screen&)) {
    show(console_.screen());
    basic::wait_any_key(console_);
  }

  int quit() {
    dos::Screen& screen = console_.screen();
    // The reset codes go out before the screen is cleared, so anything the copy shows there is
    // wiped.
    platform::copy_file_to_printer(platform::kResetCodeFileAsCopied, current_dir_, env_.printer,
                                   screen);
    screen.clear();
    return 0;
  }

  card_printer::CardEnvironment& env_;
  dos::Console& console_;
  const std::filesystem::path& current_dir_;
  const CardPrinters& printers_;
  const DataLock& lock_data_;
};

}  // namespace

CardPrinters real_card_printers() {
  // With true as the last member, the two functions serve only the single entries 1 and 4; lists
  // and ranges go through print_cards_in_order.
  return CardPrinters{card_printer::print_individual_card, card_printer::print_marriage_card, true};
}

int run_main_menu(card_printer::CardEnvironment& env, dos::Console& console,
                  const std::filesystem::path& current_dir, const CardPrinters& printers,
                  const DataLock& lock_data) {
  return Menu(env, console, current_dir, printers, lock_data).run();
}

}  // namespace zeb
