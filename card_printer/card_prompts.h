#pragma once
// What the output of cards asks the user: to say when the next card is in the printer (the
// pause flag), and, when a card is full, whether the record goes on on a continuation card or
// the rest of it is dropped. zeb asks on its screen; a program without a terminal answers by
// itself. Every call comes from the thread that prints, in printing order.

#include <cstdint>

namespace card_printer {

class CardPrompts {
 public:
  enum class Answer { kContinue, kIgnore };

  virtual ~CardPrompts() = default;

  // Before the first line of every card when the form pauses; returns when the card may be
  // printed.
  virtual void pause() = 0;
  // A card is full: called before the full card's end goes to the printer, then overflow()
  // once it has.
  virtual void card_full() {}
  virtual Answer overflow() = 0;
};

// The prompts of a program without a terminal: nobody to press Enter or answer, so no pause
// and Continue at every full card; every card is printed whole.
class AlwaysContinue : public CardPrompts {
 public:
  void pause() override {}
  Answer overflow() override {
    ++continuations_;
    return Answer::kContinue;
  }
  // Overflow prompts answered so far: the continuation cards printed.
  std::uint64_t continuations() const { return continuations_; }

 private:
  std::uint64_t continuations_ = 0;
};

}  // namespace card_printer
