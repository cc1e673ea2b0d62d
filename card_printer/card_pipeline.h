#pragma once
// Prints the cards of a list or a range in order while the layouts of the next records are
// made on other threads. A few worker threads take the values in order, a batch at a time, and
// lay out their records (card_layout.h) into a bounded ring of batches; this thread plays the
// batches in order (card_output.h) with every pause, autofeed line and overflow prompt where a
// record-by-record loop has them. An answer I or a prompt changes only what is sent, never the
// order. A record whose layout grows past a bound is laid out again here, while it is printed,
// so memory stays flat whatever the data holds.

#include <optional>

#include "card_printer/card_environment.h"

namespace card_printer {

enum class CardKind { kIndividual, kMarriage };

// The values of a list or a range, one after another; nothing at the end.
class ValueSource {
 public:
  virtual ~ValueSource() = default;
  virtual std::optional<float> next() = 0;
};

// Prints the card of every value (a value that selects no record prints nothing), checking
// for Ctrl-C before each one, with `workers` threads laying out ahead (0: none, everything on
// this thread).
void print_cards_in_order(CardEnvironment& env, CardKind kind, ValueSource& values, int workers);

// The number of worker threads worth starting on this machine.
int layout_workers();

}  // namespace card_printer
