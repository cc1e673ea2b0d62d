#pragma once
// Prints the cards of a list or a range in order while the layouts of the next records are
// made on other threads. This thread reads the values, a batch at a time, into a bounded ring
// of batches (ordered_batches.h); a few worker threads lay out their records (card_layout.h);
// this thread plays the batches in order (card_output.h) with every pause, autofeed line and
// overflow prompt where a record-by-record loop has them. An answer I or a prompt changes only what
// is sent, never the order. A record whose layout grows past a bound is laid out again here, while
// it is printed, so memory stays flat whatever the data holds.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "card_printer/card_environment.h"

namespace card_printer {

enum class CardKind { kIndividual, kMarriage };

// The values of a list or a range, one after another; nothing at the end. print_cards_in_order
// calls next() on its own thread only, with no lock held, a little ahead of the printing (so
// a next() that reports progress may write to the screen or a stream), and not again after
// nothing.
class ValueSource {
 public:
  virtual ~ValueSource() = default;
  virtual std::optional<float> next() = 0;
};

// The values of a list, in the order given.
class ListValues : public ValueSource {
 public:
  explicit ListValues(std::vector<float> values) : values_(std::move(values)) {}
  std::optional<float> next() override {
    if (at_ == values_.size()) return std::nullopt;
    return values_[at_++];
  }

 private:
  std::vector<float> values_;
  std::size_t at_ = 0;
};

// Prints the card of every value (a value that selects no record prints nothing), checking
// for Ctrl-C before each one, with `workers` threads laying out ahead (0: none, everything on
// this thread).
void print_cards_in_order(CardEnvironment& env, CardKind kind, ValueSource& values, int workers);

// The number of worker threads worth starting on this machine.
int layout_workers();

}  // namespace card_printer
