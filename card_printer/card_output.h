#pragma once
// The output of cards: it plays a card layout (card_layout.h) to the printer and adds what a
// layout leaves out. Before the first line of every card, the pause prompt (when the form
// pauses) and the autofeed lines (with autofeed); at the end of a card, a form feed (with form
// feeds) or blank lines up to the card length; at each room mark of a full card, the overflow
// step: the card ends, the prompts are asked and, on Continue, a continuation card begins with
// the heading and page number (and the section rule); on Ignore the rest of the record is
// dropped.
//
// The two ways to print with it:
//   - one record: print_individual_card / print_marriage_card (individual_card.h,
//     marriage_card.h), which lay the card out and play each piece at its room mark;
//   - many records in order: print_cards_in_order (card_pipeline.h), which lays out ahead on
//     worker threads and plays here.
// Either way every prompt (card_prompts.h) is asked on the calling thread, in the order a
// record-by-record loop has them. Prompts that always answer Continue print every card whole,
// continuation cards included.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "card_printer/card_environment.h"
#include "card_printer/card_layout.h"
#include "card_printer/card_line_form.h"

namespace card_printer {

// What one record's cards keep while they are printed.
struct CardState {
  long line_count = 0;       // card lines and blank lines of the current card
  long page_number = 1;      // 1 for the first card of a record, 2 for its first continuation
  std::string heading;       // heads each continuation card
  std::string section_rule;  // repeated under the heading of a continuation card; may be empty
  bool ignored = false;      // the overflow prompt was answered Ignore

  // After an answer of Ignore the rest of the record is dropped: no more lines, no more
  // prompts, and the record's end card sends nothing more.
  bool dropped() const { return ignored; }
};

// Sends a card line and counts it. Sends nothing once the record is dropped.
void send_card_line(CardEnvironment& env, CardState& state, std::string_view text);
// Sends CR LF alone and counts it. Sends nothing once the record is dropped.
void send_blank_line(CardEnvironment& env, CardState& state);

// The pause prompt (when the form pauses) and the autofeed lines (with autofeed) that come
// before the first line of every card.
void prepare_card(CardEnvironment& env);

// Begins a record's first card: prepare_card, then a fresh state with this heading.
CardState begin_card(CardEnvironment& env, std::string heading);

// Ends a card: a form feed (with form feeds), or blank lines up to the card length. Sends
// nothing once the record is dropped.
void end_card(CardEnvironment& env, CardState& state);

// Ends the full card, asks the overflow prompt and, on Continue, begins the continuation card:
// heading line with the page number, then (when the section rule is not empty) a blank line
// and the rule. On Ignore the record is dropped.
void overflow_step(CardEnvironment& env, CardState& state);

// Runs the overflow step when `full` is true and the record is still printing. Returns true
// when the next line is to be sent (it fitted, or the answer was Continue).
bool make_room(CardEnvironment& env, CardState& state, bool full);

// True when the card is full at a room mark of this kind.
bool card_is_full(const CardForm& form, const CardState& state, RoomTest test);

// Plays layouts to the printer, one record after another, keeping the state of the record
// being printed. As a RoomWatcher it prints a layout while it is made (a single card).
class CardPlayer : public RoomWatcher {
 public:
  explicit CardPlayer(CardEnvironment& env) : env_(env) {}

  // Sends items [first, end) of `layout`.
  void play(const CardLayout& layout, std::size_t first = 0, std::size_t end = SIZE_MAX);
  bool at_room(CardLayout& layout) override;
  const CardState& state() const { return state_; }

 private:
  CardEnvironment& env_;
  CardState state_;
};

// Prints one record's cards while `lay_out(context, layout)` makes them: what is laid out goes
// to the printer at each room mark, so memory stays small whatever the record holds.
template <typename LayOut>
void print_as_laid_out(CardEnvironment& env, LayOut lay_out) {
  LayoutContext context = env.layout_context();
  CardLayout& layout = env.caches.layout();
  CardPlayer player(env);
  struct Unwatch {
    CardLayout& layout;
    ~Unwatch() {
      layout.watch(nullptr);
      layout.clear();
    }
  } unwatch{layout};
  layout.clear();
  layout.set_left_offset(context.left_offset);
  layout.set_limit(0);
  layout.watch(&player);
  lay_out(context, layout);
}

}  // namespace card_printer
